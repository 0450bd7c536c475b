// The configurator page a designer sees in the product browser for one duct.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "configurator/catalogue.h"

namespace configurator {

inline constexpr char kPageAction[] = "ljudprog";

struct PageQuery {
  std::map<std::string, std::string> params;  // the query as received (first value of each key)
};

struct DuctRequest {
  std::optional<Duct> duct;   // set when the query describes a duct
  std::string vxsid;
  std::string problem;        // what is wrong with the query, for the page; empty when nothing
};

// The query as the server has parsed it (every key with each of its values, in order): the first value of
// each key.
PageQuery PageQueryOf(const std::multimap<std::string, std::string>& params);

// Checks action, vxsid and the duct parameters.
DuctRequest ReadDuctRequest(const PageQuery& query);

// The whole HTML page (UTF-8). With a problem in `request`, a page that says plainly what is wrong.
std::string RenderPage(const Catalogue& catalogue, const DuctRequest& request,
                       const std::optional<std::string>& chosenId);

// An inline SVG side view of the silencer with its size and length, for the chosen product.
std::string DimensionSketch(const Silencer& silencer);

// The page shown after a choice made without the page's script.
std::string RenderChoicePage(const Silencer* chosen, const std::string& problem);

}  // namespace configurator
