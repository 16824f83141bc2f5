// Writing a data file whole or not at all. A save that fails half way (a full disk, a quota, a
// pulled stick) must not leave the user with half a file, and no moment of it may leave the file
// missing: the content goes to a temporary file next to the target first, reaches the disk, and
// then takes the target's name in one rename.
#pragma once

#include <string>
#include <string_view>

// Replaces the file at `path` with `content`, or leaves everything as it was and raises.
//
// The target, when it exists, must be a regular file or a symbolic link to one (followed to the
// end: the file the link leads to is written, the link stays a link). A folder there is refused
// with EInOutError code EISDIR ("Is a folder"), a device, FIFO or socket with code EINVAL ("Not a
// regular file"), before anything is written; none of them is ever opened, so a FIFO does not
// make the save wait. The new file keeps the old one's permission bits (and its owner and group
// where the system lets us); a new file gets 0666 less the umask.
//
// The content is written to a new file of a unique name in the target's folder (made with
// O_CREAT | O_EXCL), synced to the disk, then renamed over the target, and the folder synced.
// With `backup` and an existing target, the old file is kept as `path` + ".bak" (next to `path`,
// the link when `path` is one), replacing an older one: a copy of it made and synced beside the
// .bak, then renamed over the .bak once the target has its new content (and the target given
// back its old content should that rename fail; where a link's file lies on another file system
// than the link, the copy is kept instead, holding it). A folder in the .bak's place, or a link
// that leads to its own .bak name, is refused at the start.
//
// Any failure (no right to write, a missing folder, a path through a regular file, a full disk, a
// quota, a file size limit) removes the temporary files and leaves the target and the .bak as
// they were, and raises EInOutError: the code as InOutErrorFromErrno gives it, the message
// "Cannot write file "<path>". <the system's description>" (the .bak's path for a failure of the
// .bak). Syncing the folder is done as far as the file system allows; it cannot undo a rename that
// has happened, so it raises nothing.
void WriteFileAtomically(const std::string& path, std::string_view content, bool backup);
