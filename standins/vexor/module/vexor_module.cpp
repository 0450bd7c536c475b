// The Vexor application inside cadhost: loaded with `cadhost --load vexor_standin.arx`, it starts the
// application (registering the running COM objects) and stops it when unloaded.
//
// Environment:
//   VEXOR_MODEL=FILE       the model to start with (without it, and unless the application already runs,
//                          an empty model: Vexor loaded, no project open)
//   BRONDEL_FAULTS=LIST    fault switches; the group "vexor" is the application's (docs/vexor.md)
//   VEXOR_SAVE_MODEL=FILE  where the model is saved when the module unloads
// Command VEXOSAVEMODEL saves the model to a file named at its prompt.
#include <cstdlib>
#include <string>

#include "platform/acad/app.h"
#include "platform/acad/input.h"
#include "platform/acad/print.h"
#include "platform/acad/registry.h"
#include "platform/acad/types.h"
#include "platform/unicode/utf16.h"
#include "drawing_link.h"
#include "vexor/control.h"
#include "vexosilx.h"

#ifdef _WIN32
#define VEXOR_MODULE_EXPORT  // the export table is vexor_standin.def
#else
#define VEXOR_MODULE_EXPORT __attribute__((visibility("default")))
#endif

namespace {

const wchar_t* const kCommandGroup = L"VEXOR_STANDIN";
const wchar_t* const kSaveCommand = L"VEXOSAVEMODEL";
const wchar_t* const kInsertSilencerCommand = L"VEXOSILX";

std::wstring Wide(const std::string& utf8) {
  // Messages here are ASCII apart from file names; bytes above 0x7F are shown one by one.
  return std::wstring(utf8.begin(), utf8.end());
}

std::string Narrow(const wchar_t* text) { return unicode::Utf8FromWide(text); }

void Say(const std::string& message) { acad::acutPrintf(L"\nVexor: %ls\n", Wide(message).c_str()); }

bool SaveModel(const std::string& path) {
  try {
    vexor::SaveModelFile(vexor::CurrentModel(), path);
    Say("model saved to " + path);
    return true;
  } catch (const vexor::ModelError& e) {
    Say(e.what());
    return false;
  }
}

void SaveModelCommand() {
  wchar_t answer[1024] = {};
  if (acad::acedGetString(1, L"\nSave the Vexor model to file: ", answer, 1024) != acad::RTNORM || !answer[0]) return;
  SaveModel(Narrow(answer));
}

acad::AcEdCommandStack* CommandStack() {
  return acad::AcEdCommandStack::cast(acad::acrxSysRegistry()->at(acad::ACRX_COMMAND_DOCK));
}

bool StartApplication() {
  try {
    // Without the variable, switches a test set in-process stay.
    if (std::string error; std::getenv("BRONDEL_FAULTS") && !vexor::ReadFaultSwitches(&error)) {
      Say(error);
      return false;
    }
    if (!vexor::IsRunning()) {
      const char* modelFile = std::getenv("VEXOR_MODEL");
      vexor::Start(modelFile && *modelFile ? vexor::LoadModelFile(modelFile) : vexor::Model());
    }
    return true;
  } catch (const vexor::ModelError& e) {
    Say(e.what());
    return false;
  }
}

}  // namespace

extern "C" VEXOR_MODULE_EXPORT acad::AcRx::AppRetCode acrxEntryPoint(acad::AcRx::AppMsgCode message, void* packet) {
  switch (message) {
    case acad::AcRx::kInitAppMsg:
      if (!StartApplication()) return acad::AcRx::kRetError;
      if (std::string error; !vexor_drawing::Attach(error)) {
        Say(error);
        vexor::Stop();
        return acad::AcRx::kRetError;
      }
      if (acad::AcEdCommandStack* stack = CommandStack()) {
        stack->addCommand(kCommandGroup, kSaveCommand, kSaveCommand, acad::ACRX_CMD::MODAL, &SaveModelCommand);
        stack->addCommand(kCommandGroup, kInsertSilencerCommand, kInsertSilencerCommand, acad::ACRX_CMD::MODAL,
                          &vexor_drawing::InsertSilencerCommand);
      }
      acad::acrxUnlockApplication(packet);
      return acad::AcRx::kRetOK;
    case acad::AcRx::kUnloadAppMsg:
      if (const char* path = std::getenv("VEXOR_SAVE_MODEL"); path && *path && vexor::IsRunning()) SaveModel(path);
      if (acad::AcEdCommandStack* stack = CommandStack()) stack->removeGroup(kCommandGroup);
      vexor_drawing::Detach();
      vexor::Stop();
      return acad::AcRx::kRetOK;
    default:
      return acad::AcRx::kRetOK;
  }
}
