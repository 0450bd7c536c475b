// Vexor inside the drawing: the model travels in the drawing file (section "VexorModel"), every part has an
// entity of class "VexorPart" whose handle is the part id, parts that the server adds or erases get or lose
// their entity, a transaction abort puts the model back with the drawing, and saving the drawing saves the
// model into it.
#pragma once

#include <string>

namespace vexor_drawing {

// The section and entity class names.
inline constexpr char kModelSection[] = "VexorModel";
inline constexpr wchar_t kPartClass[] = L"VexorPart";

// Takes the model from the current drawing when it carries one (else keeps the running model), gives every
// part its entity and starts following drawing and model. False with `error` when the drawing's model cannot
// be read or a part id is taken by another entity; nothing is followed then.
bool Attach(std::string& error);
void Detach();

// Adds a part entity under a new handle in model space; returns the handle as text, "" without a drawing.
std::string NewPartEntity();

}  // namespace vexor_drawing
