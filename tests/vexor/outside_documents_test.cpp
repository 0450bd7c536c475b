// Every document the Vexor stand-in reads from outside (model files, the model section of a drawing, request
// documents) is checked before it is parsed: one too deep for the parser's stack or too large is refused
// with a clear error, and the model stays as it was.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "test_common/temp_folder.h"
#include "vexor/model.h"
#include "vexor/requests.h"
#include "xml/document_limits.h"

namespace {

// The office fixture gives every test a valid model to start from, so any refusal is down to the
// document's shape alone.
const std::string kOffice = std::string(BRONDEL_FIXTURES_DIR) + "/vexor/office.xml";

// Writes the root's opening tag and then `levels` Part tags, none of them closed. For example,
// Deep("R", 2) gives "<R><Part><Part>". The expected message names the depth, so the depth check
// has to refuse the text before its missing end tags would make it not well-formed.
std::string Deep(const std::string& root, int levels) {
  std::string text = "<" + root + ">";
  for (int i = 0; i < levels; ++i) text += "<Part>";
  return text;
}
// The note's text alone holds xml::kMaxDocumentBytes characters, so the whole document is over the
// limit by the length of its four tags.
std::string Huge(const std::string& root) {
  return "<" + root + "><Note>" + std::string(xml::kMaxDocumentBytes, 'x') + "</Note></" + root + ">";
}

// Each shape pairs a name for the trace, a generator and a fragment the refusal message must
// contain. The generator takes the root so that the same shape fits the model and each request
// kind.
const struct Shape {
  const char* name;
  std::function<std::string(const std::string& root)> text;
  const char* problem;
} kShapes[] = {
    {"40,000 levels", [](const std::string& root) { return Deep(root, 40000); }, "nested deeper than 256 elements"},
    {"over 32 MiB", Huge, "larger than 32 MiB"},
};

TEST(VexorOutsideDocuments, DeepOrHugeModelsAreRefused) {
  test_common::TempFolder folder;
  for (const Shape& shape : kShapes) {
    SCOPED_TRACE(shape.name);
    const std::string text = shape.text("VexorModel");
    try {
      vexor::ParseModel(text);  // as the drawing's model section is read
      ADD_FAILURE() << "accepted";
    } catch (const vexor::ModelError& e) {
      EXPECT_NE(std::string(e.what()).find(shape.problem), std::string::npos) << e.what();
    }
    // The same text also goes through the file loader, whose message must put "model file <path>:
    // the document" ahead of the shape's problem.
    const std::string path = folder.File("model.xml");
    test_common::WriteFile(path, text);
    try {
      vexor::LoadModelFile(path);
      ADD_FAILURE() << "accepted";
    } catch (const vexor::ModelError& e) {
      EXPECT_NE(std::string(e.what()).find("model file " + path + ": the document"), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(shape.problem), std::string::npos) << e.what();
    }
  }
}

TEST(VexorOutsideDocuments, DeepOrHugeRequestsAreRefusedAndTheModelStays) {
  vexor::Model model = vexor::LoadModelFile(kOffice);
  // The serialised model taken before any request runs; the last check compares against it to show
  // that no refused request changed anything.
  const std::string before = vexor::WriteModel(model);
  const std::function<std::string()> nextId = [&model] { return model.NextPartId(); };
  std::string id;
  std::vector<std::string> parts;
  const struct {
    const char* root;
    std::function<int(const std::string& request, std::string* error)> send;
  } requests[] = {
      {"CreatePart",
       [&](const std::string& r, std::string* e) { return vexor::CreatePartFromRequest(model, r, nextId, &id, e); }},
      {"CreateConnectionStub",
       [&](const std::string& r, std::string* e) {
         return vexor::CreateConnectionStubFromRequest(model, r, nextId, &id, e);
       }},
      {"ErasePart",
       [&](const std::string& r, std::string* e) { return vexor::ErasePartsFromRequest(model, r, &parts, e); }},
      {"MovePart",
       [&](const std::string& r, std::string* e) { return vexor::MovePartsFromRequest(model, r, &parts, e); }},
      {"ManageProductData",
       [&](const std::string& r, std::string* e) {
         return vexor::ManageProductDataFromRequest(model, r, [](int) { return true; }, e);
       }},
  };
  // Every request kind meets every shape, ten sends in all. Each must return nonzero, and its
  // error must start with the root's name followed by " request is refused: the document"; rfind
  // at position 0 tests that prefix.
  for (const auto& request : requests) {
    for (const Shape& shape : kShapes) {
      SCOPED_TRACE(std::string(request.root) + ", " + shape.name);
      std::string error;
      EXPECT_NE(request.send(shape.text(request.root), &error), 0);
      EXPECT_EQ(error.rfind(std::string(request.root) + " request is refused: the document", 0), 0u) << error;
      EXPECT_NE(error.find(shape.problem), std::string::npos) << error;
    }
  }
  EXPECT_EQ(vexor::WriteModel(model), before);
}

// A model built deeper than a reader takes (a long attribute path) is not written as a file no one can read.
TEST(VexorOutsideDocuments, AModelTooDeepToReadBackIsNotSaved) {
  test_common::TempFolder folder;
  const std::string path = folder.File("model.xml");
  vexor::Model model = vexor::LoadModelFile(kOffice);
  // The first save writes a readable file, and its bytes are kept so the refused save can be shown
  // to leave the file untouched.
  vexor::SaveModelFile(model, path);
  const std::string saved = test_common::ReadFile(path);
  std::string deepPath = "a";
  // "a" plus 300 more "/a" segments gives 301 levels, past the 256 the refusal messages name.
  for (int i = 0; i < 300; ++i) deepPath += "/a";
  model.dwg.SetTextAt(deepPath, "x");
  EXPECT_THROW(vexor::SaveModelFile(model, path), vexor::ModelError);
  EXPECT_EQ(test_common::ReadFile(path), saved);
}

}  // namespace
