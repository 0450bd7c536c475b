// The export document: the chosen product (and what faults add to it) as the plug-in reads it.
#pragma once

#include <string>
#include <vector>

#include "configurator/catalogue.h"
#include "configurator/faults.h"

namespace configurator {

inline constexpr char kNoChoiceText[] = "No silencer has been chosen in this configurator session.";

struct ExportRequest {
  std::vector<const Silencer*> devices;  // empty: the session has no choice
  std::string ddqUrl;
  std::string qpdUrl;
  std::vector<Fault> faults;  // error, warning, missing, malformed and large are applied here
};

// The document in Windows-1252, as the plug-in's narrow texts are; declared so in its XML declaration.
std::string BuildExport(const ExportRequest& request);

// The devices to export for a choice: the chosen silencer, then (fault "devices") others that fit the
// same duct, then others of the same shape, until `count` are listed or the catalogue runs out.
std::vector<const Silencer*> DevicesFor(const Catalogue& catalogue, const Silencer& chosen, const Duct* duct,
                                        int count);

}  // namespace configurator
