// The one owner of GDAL's and PROJ's handles: a unique_ptr that frees its handle with the
// function its kind needs, named once here for every kind the importer holds.
#pragma once

#include <memory>
#include <type_traits>

#include <cpl_vsi.h>
#include <gdal.h>
#include <gdal_alg.h>
#include <gdal_utils.h>
#include <gdalwarper.h>
#include <ogr_srs_api.h>
#include <proj.h>

template <auto Znic>
struct TZnic {
  template <class H>
  void operator()(H h) const {
    Znic(h);
  }
};

// Owns a handle of type H (a pointer, or GDAL's void* handles) and frees it with Znic.
template <class H, auto Znic>
using TVlastnik = std::unique_ptr<std::remove_pointer_t<H>, TZnic<Znic>>;

using TDataset = TVlastnik<GDALDatasetH, GDALClose>;
using TSrs = TVlastnik<OGRSpatialReferenceH, OSRRelease>;
using TCplText = TVlastnik<char*, VSIFree>;  // what CPLMalloc / CPLStrdup gave (CPLFree)
using TTranslateVolby = TVlastnik<GDALTranslateOptions*, GDALTranslateOptionsFree>;
using TTransformace = TVlastnik<void*, GDALDestroyGenImgProjTransformer>;
using TPriblizna = TVlastnik<void*, GDALDestroyApproxTransformer>;
using TWarpVolby = TVlastnik<GDALWarpOptions*, GDALDestroyWarpOptions>;
using TWarp = TVlastnik<GDALWarpOperationH, GDALDestroyWarpOperation>;
using TPjKontext = TVlastnik<PJ_CONTEXT*, proj_context_destroy>;
using TPj = TVlastnik<PJ*, proj_destroy>;
using TPjSeznam = TVlastnik<PJ_OBJ_LIST*, proj_list_destroy>;
using TPjTovarna =
    TVlastnik<PJ_OPERATION_FACTORY_CONTEXT*, proj_operation_factory_context_destroy>;
