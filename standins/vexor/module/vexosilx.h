// VEXOSILX: Vexor's silencer insertion command.
#pragma once

namespace vexor_drawing {

// Asks for the product family key and the user code of a product of the project, then for an insertion
// point (three numbers, or the handle of a drawing entity whose position is taken), and inserts a silencer
// part of that product into the model and the drawing. A product the project does not have changes nothing.
void InsertSilencerCommand();

}  // namespace vexor_drawing
