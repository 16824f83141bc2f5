// What GDAL may reach while the importer runs: picture formats only, and files on disk only.
//
// GDAL opens far more than pictures, and a VRT (its virtual raster, an XML file) can make it read
// any other file it names: raw bytes of any file as pixels, a database, a web service or a URL.
// The importer takes a picture the user has on disk; so GDAL keeps only the drivers of picture
// formats, and its network access is cut at every door it has, whatever a file asks for. A VRT
// is read only when the user allows it, and then is walked before GDAL opens it.
#pragma once

#include <string>

#include <cpl_string.h>
#include <ogr_srs_api.h>
#include <proj.h>

// Registers GDAL's drivers and keeps only those of the picture formats (GeoTIFF, PNG, JPEG,
// JPEG 2000, WebP, BMP, GIF, Erdas Imagine), VRT (the importer makes VRTs of its own) and MEM
// (its maps in memory). Turns GDAL's network access off: the virtual file systems that reach the
// network (/vsicurl/, /vsis3/ and the like) and /vsistdin/ are replaced by ones that refuse every
// path, HTTP requests are refused, PROJ's network is off, a VRT's Python is off; PROJ reads only its
// own files (chran_proj). Once, before any dataset is opened; TChyba when this build cannot hold
// GDAL's PROJ contexts so.
void omez_gdal();

// The drivers GDALOpenEx may open the source with: the picture formats, and VRT with `vrt`.
CPLStringList ovladace_zdroje(bool vrt);

// TChyba when SOURCE `jmeno` names no file on disk: a URL or a path in GDAL's virtual file
// systems, which --allow-vrt does not change.
void over_jmeno_zdroje(const std::string& jmeno);

// The source file `cesta` (named `jmeno` in messages), checked before GDAL opens it, with the
// files GDAL opens beside a picture by name (its overviews .ovr and .aux, its mask .msk), which it
// opens with any driver: a VRT among them is refused without `vrt`; with it, each VRT and every
// file it reads from are read first, and a raw band (VRTRawRasterBand), a source on the network
// or in /vsistdin/, a file that is no regular one, and a VRT that reads from itself (a loop) are
// refused. TChyba for each.
void over_zdroj(const std::string& cesta, const std::string& jmeno, bool vrt);

// From now on GDAL reads on disk only the source `cesta` (named `jmeno` in messages), the files
// beside it, with `vrt` what a VRT names and the files beside that, and its own data folder; only
// regular files, a VRT only with `vrt` and each as over_zdroj holds it; GDAL writes nothing. Every file any of
// GDAL's drivers opens on disk is held to that when it is opened (omez_gdal installs the guard).
void hlidej_soubory(const std::string& cesta, const std::string& jmeno, bool vrt);

// TChyba with the first file GDAL was refused since hlidej_soubory or the last call, and why.
void over_odmitnuti();

// PROJ's context `ctx` (nullptr: the one PROJ uses when given none) reads only regular files among
// PROJ's own (proj.db, the grids it has installed), read-only: a file a CRS names by a path
// elsewhere (a grid, an init file) is one PROJ does not have, and is not opened. Every context made
// in the process, GDAL's own included, is held so when it is made (ochrana.cpp defines
// proj_context_create).
void chran_proj(PJ_CONTEXT* ctx);

// TChyba when the CRS `s` of the source `jmeno` names a grid file by a path (a datum shift
// "+nadgrids=/somewhere/file"): only the grids PROJ has installed, named bare, are used.
void over_mrizky_crs(OGRSpatialReferenceH s, const std::string& jmeno);
