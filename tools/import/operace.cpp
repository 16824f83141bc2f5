/*
 * Chooses the PROJ operation that takes a source CRS to WGS 84 and hands it back as text with its
 * name and accuracy. The extent of the level grids narrows PROJ's search, the first candidate that
 * can be instantiated wins, and only that one is then tested for a ballpark shift. All steps share
 * the one context made in vyber_operaci, which has to be restricted before any CRS is created in
 * it. Each failure is thrown with the source's name in the message.
 */
#include "tools/import/operace.h"

#include <algorithm>
#include <string_view>

#include <proj.h>

#include "geo/urovne.h"
#include "tools/import/chyba.h"
#include "tools/import/ochrana.h"
#include "tools/import/vlastnik.h"
#include "tools/import/zdroj.h"

TObdelnik oblast_zajmu() {
  // Starts inside out, so the first level replaces every side: a west edge of 12 gives min(180,
  // 12) = 12. With no levels the rectangle would stay inverted.
  TObdelnik o{180, -180, -90, 90};
  for (const TUroven& u : kUrovne) {
    const TObdelnik r = rohy(mrizka_urovne(u));
    o.zapad = std::min(o.zapad, r.zapad);
    o.vychod = std::max(o.vychod, r.vychod);
    o.sever = std::max(o.sever, r.sever);
    o.jih = std::min(o.jih, r.jih);
  }
  return o;
}

namespace {

// The candidates for the area, best first: no grid is fetched, and an operation whose grid is not
// installed is not a candidate.
TPjSeznam kandidati(PJ_CONTEXT* ctx, const PJ* src, const PJ* dst) {
  const TPjTovarna f(proj_create_operation_factory_context(ctx, nullptr));
  const TObdelnik o = oblast_zajmu();
  // PROJ takes degrees in the order west, south, east, north, which is not the order of
  // TObdelnik's fields.
  proj_operation_factory_context_set_area_of_interest(ctx, f.get(), o.zapad, o.jih, o.vychod,
                                                      o.sever);
  // PROJ's default demands that an operation's area of use contain the whole area; this keeps
  // those that only overlap it.
  proj_operation_factory_context_set_spatial_criterion(ctx, f.get(),
                                                       PROJ_SPATIAL_CRITERION_PARTIAL_INTERSECTION);
  proj_operation_factory_context_set_grid_availability_use(
      ctx, f.get(), PROJ_GRID_AVAILABILITY_DISCARD_OPERATION_IF_MISSING_GRID);
  return TPjSeznam(proj_create_operations(ctx, src, dst, f.get()));
}

// The first candidate that can be instantiated, or none.
TPj prvni_pouzitelna(PJ_CONTEXT* ctx, PJ_OBJ_LIST* seznam) {
  // A null list counts as an empty one, so both end in the null result.
  const int pocet = seznam ? proj_list_get_count(seznam) : 0;
  for (int i = 0; i < pocet; ++i) {
    // proj_list_get returns a new object that the caller owns, so the returned candidate outlives
    // the list.
    TPj kandidat(proj_list_get(ctx, seznam, i));
    if (kandidat && proj_coordoperation_is_instantiable(ctx, kandidat.get())) return kandidat;
  }
  return nullptr;
}

// The CRS's name as PROJ knows it; for one made from a PROJ string, which PROJ calls "unknown",
// what it is made of: "Krovak (North Orientated) on the Bessel 1841 ellipsoid".
std::string nazev_crs(PJ_CONTEXT* ctx, const PJ* crs) {
  // A CRS with a datum shift attached (+towgs84) is named by the CRS it is attached to.
  TPj zaklad(proj_get_type(crs) == PJ_TYPE_BOUND_CRS ? proj_get_source_crs(ctx, crs) : nullptr);
  // `c` only borrows, so `zaklad` has to live to the end of the function.
  const PJ* c = zaklad ? zaklad.get() : crs;
  const char* nazev = proj_get_name(c);
  if (nazev != nullptr && *nazev != '\0' && std::string_view(nazev) != "unknown") return nazev;
  // Stays as it is for a geographic CRS, which has no conversion to ask for a method.
  std::string metoda = TrUtf8("longitude and latitude");
  if (const TPj konverze(proj_crs_get_coordoperation(ctx, c)); konverze) {
    const char* m = nullptr;
    if (proj_coordoperation_get_method_info(ctx, konverze.get(), &m, nullptr, nullptr) && m) {
      // Copied here because `m` belongs to `konverze`, which is destroyed when this block ends.
      metoda = m;
    }
  }
  const TPj elipsoid(proj_get_ellipsoid(ctx, c));
  const char* e = elipsoid ? proj_get_name(elipsoid.get()) : nullptr;
  if (e == nullptr || *e == '\0' || std::string_view(e) == "unknown") {
    return TrFormatUtf8("%s on an unnamed ellipsoid", {metoda});
  }
  return TrFormatUtf8("%s on the %s ellipsoid", {metoda, e});
}

}  // namespace

TOperace vyber_operaci(OGRSpatialReferenceH zdroj, bool allow_ballpark, const std::string& jmeno,
                       TZachyceni& zpravy) {
  // Declared before the PROJ objects so that it is destroyed after them; they use it until they
  // are freed.
  const TPjKontext ctx(proj_context_create());
  zpravy.sleduj(ctx.get());
  proj_context_set_enable_network(ctx.get(), 0);
  chran_proj(ctx.get());

  const TPj src(proj_create(ctx.get(), wkt2(zdroj, zpravy).c_str()));
  // EPSG:4326 has latitude first, and nothing here normalizes the axes, so the operation's output
  // keeps that order.
  const TPj dst(proj_create(ctx.get(), "EPSG:4326"));
  if (!src || !dst) {
    throw zpravy.chyba(
        TrFormatUtf8("%s: PROJ cannot read its coordinate reference system", {jmeno}));
  }

  const TPjSeznam seznam = kandidati(ctx.get(), src.get(), dst.get());
  const TPj op = prvni_pouzitelna(ctx.get(), seznam.get());
  const std::string crs = nazev_crs(ctx.get(), src.get());
  if (!op) {
    throw zpravy.chyba(TrFormatUtf8("%s: PROJ knows no way from %s to WGS 84", {jmeno, crs}));
  }
  // Tests the chosen operation only; no later candidate is tried in its place.
  if (proj_coordoperation_has_ballpark_transformation(ctx.get(), op.get()) && !allow_ballpark) {
    throw TChyba(TrFormatUtf8("%s: PROJ knows no datum shift from %s to WGS 84, only a ballpark "
                              "one (errors of 100 m and more); for S-JTSK name the CRS as --srs "
                              "EPSG:5514, or accept the error with --allow-ballpark",
                              {jmeno, crs}));
  }
  TOperace o;
  o.nazev = proj_get_name(op.get()) ? proj_get_name(op.get()) : "?";
  // In metres; PROJ gives a negative number when the accuracy is unknown.
  o.presnost = proj_coordoperation_get_accuracy(ctx.get(), op.get());
  const char* t = proj_as_proj_string(ctx.get(), op.get(), PJ_PROJ_5, nullptr);
  // Some operations have no PROJ string form; WKT2 is the fallback, so `text` can hold either.
  if (t == nullptr) t = proj_as_wkt(ctx.get(), op.get(), PJ_WKT2_2019, nullptr);
  if (t == nullptr) {
    throw zpravy.chyba(TrFormatUtf8("%s: the coordinate operation cannot be written out", {jmeno}));
  }
  // The string belongs to `op`, so it is copied before `op` goes.
  o.text = t;
  return o;
}
