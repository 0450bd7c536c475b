// The project's silencer products, listed into the session document before the configurator opens.
#include <cstring>

#include "product_names.h"
#include "workflow/vx_conn.h"

int VxConn::CollectSilencerDevices(xml::Element rootElement, const char* commandWord) {
  if (rootElement.IsNull()) return -1;
  if (commandWord == nullptr || std::strcmp(commandWord, product_names::kCommandWord) != 0) return -1;
  xml::Element devices("SilencerDevices");
  const int result = GetAttributes("", std::string("/Project/QPDClass[") + product_names::kSilencerClass + "]/Part",
                                   {"ProductKey", "ProductCode", "UserCode"}, &devices);
  rootElement.InsertEndChild(devices);
  return result;
}
