// What the server's request methods do to the model. Each gives 0, or a nonzero result with *error saying
// why; a refused request leaves the model as it was. Request documents are described in docs/vexor.md.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "vexor/model.h"

namespace vexor {

// <CreatePart><Part>...</Part>...</CreatePart>: a new part made of the Part element's children, plus the
// request's other children (product keys, connection sizes, ...). Needs Part/Type/Define. Connections must
// name existing parts. *newId is the id `allocateId` gave.
int CreatePartFromRequest(Model& model, const std::string& request, const std::function<std::string()>& allocateId,
                          std::string* newId, std::string* error);

// <CreateConnectionStub><Function><Name>...</Name></Function>...</CreateConnectionStub>: a new part of type
// EWAPART_CONNECTIONSTUB holding the request's children. A ParentPart must exist.
int CreateConnectionStubFromRequest(Model& model, const std::string& request,
                                    const std::function<std::string()>& allocateId, std::string* newId,
                                    std::string* error);

// <ErasePart><PartList>id id ...</PartList></ErasePart>: erases the parts (all or none) and removes the
// references to them from the remaining parts' connections and packages.
int ErasePartsFromRequest(Model& model, const std::string& request, std::vector<std::string>* erased,
                          std::string* error);

// <MovePart><PartList>id ...</PartList><Vector><WCS>dx dy dz</WCS></Vector></MovePart>: moves each part's
// Position/WCS by the vector.
int MovePartsFromRequest(Model& model, const std::string& request, std::vector<std::string>* moved,
                         std::string* error);

// <ManageProductData> with Function/Name "Add": adds the product to the project's QPDClass, or replaces the
// product with the same Usercode. A QPD/Filename must be a product database (opened through Qbase640 with
// the dictionary beside it) whose class holds a record keyed by the product family key; QPD/binvar must
// name a binary variable that holds data.
int ManageProductDataFromRequest(Model& model, const std::string& request,
                                 const std::function<bool(int variable)>& binVariableHasData, std::string* error);

}  // namespace vexor
