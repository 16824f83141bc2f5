#!/usr/bin/env python3
"""Writes the sample transmitter and radius files (windows-1250, CR LF) and checks them.

    python3 samples/make_samples.py          write souradnice.dat and polomery.dat, then check
    python3 samples/make_samples.py --check  only check the files as they are
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))

# Level-1 map edges in seconds of arc.
WEST = 15 * 3600 + 40 * 60 + 53.276
EAST = 15 * 3600 + 52 * 60 + 35.753
NORTH = 50 * 3600 + 5 * 60 + 1.005
SOUTH = 49 * 3600 + 59 * 60 + 0.067

# Type codes: the last digit picks the profile in polomery.dat, in this order.
PROFILES = [
    ("GSM1", "GSM 900 makro", [8, 18, 28, 40, 52, 64, 78, 92, 106, 120]),
    ("GSM2", "GSM 900 mikro", [3, 6, 9, 13, 17, 21, 25, 30, 35, 40]),
    ("DCS3", "GSM 1800 makro", [6, 12, 19, 26, 33, 41, 49, 57, 65, 74]),
    ("UMT4", "UMTS 2100", [5, 10, 16, 22, 28, 34, 41, 48, 55, 62]),
    ("LTE5", "LTE 800", [10, 22, 34, 47, 60, 74, 88, 103, 118, 134]),
    ("LTE6", "LTE 1800", [6, 13, 20, 28, 36, 44, 52, 61, 70, 80]),
    ("LTE7", "LTE 2600", [4, 9, 14, 19, 25, 31, 37, 43, 50, 57]),
    ("5GN8", "5G 3500", [3, 6, 10, 14, 18, 22, 27, 32, 37, 42]),
    ("PIK9", "Piko buňka", [1, 2, 3, 4, 5, 6, 8, 9, 11, 12]),
]

# name, north and east in decimal degrees, profile number, note
TRANSMITTERS = [
    ("Pardubice – Pernštýnské náměstí", 50.0382, 15.7785, 1, "střecha"),
    ("Pardubice – Zelené Předměstí", 50.0352, 15.7720, 6, "střecha"),
    ("Pardubice – Bílé Předměstí", 50.0335, 15.7555, 4, "komín"),
    ("Pardubice – Polabiny", 50.0520, 15.7560, 5, "stožár"),
    ("Pardubice – Polabiny, Sever", 50.0555, 15.7640, 9, "fasáda"),
    ("Pardubice – Cihelna", 50.0490, 15.7760, 3, "střecha"),
    ("Pardubice – Dukla", 50.0275, 15.7640, 7, "věž"),
    ("Pardubice – Višňovka", 50.0205, 15.7600, 2, "sloup"),
    ("Pardubice – Svítkov", 50.0300, 15.7270, 1, "stožár"),
    ("Pardubice – Rosice", 50.0450, 15.7300, 6, "komín"),
    ("Pardubice – Trnová", 50.0560, 15.7860, 4, "střecha"),
    ("Pardubice – Nemošice", 50.0175, 15.8060, 5, "stožár"),
    ("Pardubice – Dražkovice", 50.0050, 15.7680, 1, "stožár"),
    ("Pardubice – Studánka", 50.0220, 15.7830, 8, "střecha"),
    ("Pardubice – Ohrazenice", 50.0400, 15.7140, 3, "věž"),
    ("Pardubice – Semtín", 50.0570, 15.7250, 1, "komín"),
    ("Pardubice – Dubina", 50.0250, 15.7960, 7, "střecha"),
    ("Pardubice – Pardubičky", 50.0305, 15.8050, 4, "sloup"),
    ("Pardubice – hlavní nádraží", 50.0320, 15.7610, 9, "přístřešek"),
    ("Pardubice – zámek", 50.0400, 15.7795, 9, "fasáda"),
    ("Pardubice – Slovany", 50.0395, 15.7900, 2, "střecha"),
    ("Pardubice – Lány na Důlku", 50.0650, 15.7420, 1, "stožár"),
    ("Pardubice – Spojil", 50.0420, 15.8250, 5, "stožár"),
    ("Pardubice – Popkovice", 50.0090, 15.7520, 4, "střecha"),
    ("Pardubice – Staročernsko", 49.9990, 15.8230, 1, "stožár"),
    ("Pardubice – Černá za Bory", 50.0140, 15.8260, 6, "věž"),
    ("Pardubice – Drozdice", 50.0110, 15.7880, 2, "sloup"),
    ("Pardubice – Nové Jesenčany", 50.0010, 15.7400, 3, "stožár"),
    ("Pardubice – Mnětice", 50.0220, 15.7350, 7, "střecha"),
    ("Pardubice – letiště", 50.0135, 15.7386, 5, "stožár"),
    ("Pardubice – Hostovice", 50.0470, 15.8400, 1, "stožár"),
    ("Pardubice – univerzita", 50.0465, 15.7630, 8, "střecha"),
    ("Rybitví – chemický areál", 50.0600, 15.7045, 1, "komín"),
    ("Srnojedy", 50.0390, 15.7030, 2, "sloup"),
    ("Staré Hradiště", 50.0654, 15.7790, 5, "věž"),
    ("Ráby – Kunětická hora", 50.0728, 15.8025, 1, "stožár"),
    ("Sezemice", 50.0665, 15.8525, 6, "kostel"),
    ("Sezemice – Počaply", 50.0510, 15.8570, 4, "stožár"),
    ("Ostřešany", 49.9934, 15.8053, 4, "střecha"),
    ("Mikulovice", 49.9894, 15.7754, 1, "stožár"),
]


def dms(degrees):
    """12 characters DD°MM'SS.sss of a positive angle, rounded to thousandths of a second."""
    ms = round(degrees * 3600 * 1000)
    d, rest = divmod(ms, 3600 * 1000)
    m, s = divmod(rest, 60 * 1000)
    return f"{d:02d}°{m:02d}'{s // 1000:02d}.{s % 1000:03d}"


def transmitter_lines():
    lines = []
    for i, (name, lat, lon, profile, note) in enumerate(TRANSMITTERS, 1):
        code = PROFILES[profile - 1][0]
        # A fixed scatter of up to about 1.5 s (some 40 m), so the seconds look surveyed.
        lat += (i * 7919 % 1499) / 1000 / 3600
        lon += (i * 104729 % 1511) / 1000 / 3600
        line = f"BTS-{i:03d}".ljust(12) + dms(lat) + "   " + dms(lon) + note.ljust(10)[:10] + code + " " + name
        lines.append(line)
    return lines


def radius_lines():
    lines = []
    for _, name, radii in PROFILES:
        lines.append("Název profilu:".ljust(20) + name)
        for k, r in enumerate(radii, 1):
            lines.append(f"Poloměr {k}:".ljust(13 if k < 10 else 14) + str(r))
    return lines


def write(name, lines):
    data = "".join(line + "\r\n" for line in lines).encode("cp1250")
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)


def split_crlf(path):
    data = open(path, "rb").read()
    assert data.endswith(b"\r\n"), f"{path}: must end with CR LF"
    lines = data[:-2].split(b"\r\n")
    for n, line in enumerate(lines, 1):
        assert b"\n" not in line and b"\r" not in line, f"{path}:{n}: stray CR or LF"
        assert b"\x1a" not in line, f"{path}:{n}: Ctrl-Z"
    return lines


def check_transmitters(path):
    lines = split_crlf(path)
    digits = set(b"0123456789")
    for n, b in enumerate(lines, 1):
        where = f"{path}:{n}"
        assert len(b) > 55, f"{where}: too short"
        p = lambda a, z: b[a - 1:z]  # 1-based, inclusive
        for a, z in ((13, 14), (16, 17), (28, 29), (31, 32)):
            assert set(p(a, z)) <= digits, f"{where}: positions {a}-{z} {p(a, z)!r}"
        for a in (19, 34):
            sec = p(a, a + 5)
            assert len(sec) == 6 and sec[2:3] == b"." and set(sec[:2] + sec[3:]) <= digits, \
                f"{where}: seconds at {a} {sec!r}"
            assert float(sec) < 60, where
        assert p(15, 15) == b"\xb0" and p(30, 30) == b"\xb0", f"{where}: degree signs"
        assert p(18, 18) == b"'" and p(33, 33) == b"'", f"{where}: minute signs"
        assert p(25, 27) == b"   ", f"{where}: positions 25-27"
        assert p(53, 53) in [bytes([c]) for c in b"123456789"], f"{where}: type digit"
        assert p(54, 54) == b" ", f"{where}: position 54"
        north = int(p(13, 14)) * 3600 + int(p(16, 17)) * 60 + float(p(19, 24))
        east = int(p(28, 29)) * 3600 + int(p(31, 32)) * 60 + float(p(34, 39))
        assert SOUTH < north < NORTH and WEST < east < EAST, f"{where}: outside the level-1 map"
        b.decode("cp1250")
    return len(lines)


def check_radii(path):
    lines = split_crlf(path)
    assert len(lines) % 11 == 0, f"{path}: {len(lines)} lines is not whole records"
    for r in range(len(lines) // 11):
        rec = lines[r * 11:(r + 1) * 11]
        assert len(rec[0]) > 20, f"{path}: record {r + 1} has no name"
        radii = []
        for i, line in enumerate(rec[1:], 2):
            label = 13 if i <= 10 else 14
            text = line[label:]
            assert text.isdigit(), f"{path}: record {r + 1} line {i}: {text!r}"
            assert line[label - 1:label] == b" ", f"{path}: record {r + 1} line {i}: label width"
            radii.append(int(text))
        assert radii == sorted(radii) and len(set(radii)) == 10 and radii[0] > 0, \
            f"{path}: record {r + 1}: radii must grow: {radii}"
    return len(lines) // 11


if __name__ == "__main__":
    if "--check" not in sys.argv:
        write("souradnice.dat", transmitter_lines())
        write("polomery.dat", radius_lines())
    t = check_transmitters(os.path.join(HERE, "souradnice.dat"))
    r = check_radii(os.path.join(HERE, "polomery.dat"))
    print(f"souradnice.dat: {t} transmitters, polomery.dat: {r} profiles; both check out")
