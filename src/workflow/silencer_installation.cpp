// The installation: the product database goes to the host project, and the host's insertion command is queued.
#include <string>

#include "drawing/host_variables.h"
#include "drawing/text_conversions.h"
#include "workflow/host_command_text.h"
#include "platform/acad/docman.h"
#include "platform/usage_com.h"
#include "product_names.h"
#include "support/caught_exception.h"
#include "support/diagnostics.h"
#include "workflow/vx_conn.h"

namespace {

constexpr char kReportMessage[] = "InstallSilencer";
constexpr char kReportFunction[] = "VxConn::InstallSilencer";

// Reported as a failure of the installation, which then goes on to its usage report.
void ReportRefusedHandOver(acad::ErrorStatus status) {
  try {
    throw support::FormatString("The host did not take the insertion command (error %d).", static_cast<int>(status));
  } catch (...) {
    support::PrintCaughtException(kReportMessage, __FILE__, __LINE__, kReportFunction);
  }
}

}  // namespace

int VxConn::InstallSilencer() {
  if (deviceElement.IsNull()) return -1;
  int result = -1;
  try {
    const std::string className = deviceElement.GetAttribute("QPDClassName");
    if (className != product_names::kSilencerClass) {
      support::PrintToCommandLine("\n%s: Unsupported device class '%s'\n", support::kProductTitle, className.c_str());
      return -1;
    }
    const std::string productFamilyKey = deviceElement.GetAttribute("ProductFamilyKey");
    const std::string userCode = deviceElement.GetAttribute("UserCode");
    const std::string databasePath = std::string(workFolder) + "/output.qpd";

    // The answers must be safe on the host's command line before the project is changed.
    std::string problem;
    const std::string commandText = host_command_text::FormatInsertCommand(productFamilyKey, userCode, &problem);
    if (commandText.empty()) throw problem;

    if (AddDeviceToVexorProject(databasePath.c_str(), nullptr, 0, className.c_str(), userCode.c_str(),
                                productFamilyKey.c_str(), nullptr, nullptr) != 0)
      throw "Can not add device to Vexor project. Product " + productFamilyKey + " is not found in the selected database.";

    short echo = 0;
    VXUtils::GetSysVarShort("CMDECHO", echo);
    VXUtils::SetSysVarInt("CMDECHO", 0);
    acad::AcApDocManager* documents = acad::acDocManagerPtr();
    const std::wstring wide = VXUtils::AnsiToWide(commandText);
    const acad::ErrorStatus queued =
        documents->sendStringToExecute(documents->curDocument(), wide.c_str(), true, false, false);
    VXUtils::SetSysVarInt("CMDECHO", echo);
    // Without the host's insertion command the product is not placed: the designer must hear why. The product
    // is in the project all the same, so the usage report below is still sent.
    if (queued == acad::eOk) {
      result = 0;
    } else {
      ReportRefusedHandOver(queued);
    }

    if (usageReporter != nullptr) {
      usage_com::UsageRecord record = MakeUsageRecord(productFamilyKey.c_str(), productFamilyKey.c_str());
      const com::HRESULT reported = usageReporter->ReportInstallation(record);
      for (com::BSTR& slot : record.slots) com::SysFreeString(slot);
      if (reported < 0) throw support::FormatString("The usage reporter refused the installation (0x%08X).",
                                                     static_cast<unsigned>(reported));
    }
  } catch (...) {
    support::PrintCaughtException(kReportMessage, __FILE__, __LINE__, kReportFunction);
  }
  return result;
}
