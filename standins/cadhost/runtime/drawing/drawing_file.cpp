// Drawing files: an XML document with the drawing's settings, layers, registered applications, blocks with
// their entities, and the sections other applications keep in it (see docs/cadhost.md).
#include <tinyxml.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>

#include "../host_files.h"
#include "drawing_runtime.h"
#include "xml/document_limits.h"

namespace cadhost {

using acad::AcDbHandle;
using acad::AcGePoint3d;
using acad::AcGeVector3d;
using acad::DatabaseAccess;

namespace {

// Reads and writes a drawing as XML through TinyXML. OpenDrawing checks the file's size and shape,
// parses it, and has a Loader fill a fresh database; the first problem is thrown as a LoadError
// carrying the element's row, and only a complete load replaces the current document. SaveDrawing
// builds XML from the current database, appends each section as one compact line just before the
// closing root tag, checks that the result would open again, and writes it to a temporary file
// moved over the target. Numbers are read and written in the classic locale, and written with 17
// significant digits so each double reads back unchanged.
struct LoadError {
  std::string text;
};

// Row 0 stands for a problem that has no element.
[[noreturn]] void Fail(const TiXmlElement* at, const std::string& what) {
  throw LoadError{"line " + std::to_string(at ? at->Row() : 0) + ": " + what};
}

// An optional attribute that is absent gives "", just as one present but empty does.
std::string Attribute(const TiXmlElement* element, const char* name, bool required = true) {
  const char* value = element->Attribute(name);
  if (value == nullptr) {
    if (required) Fail(element, std::string("<") + element->Value() + "> needs the attribute " + name);
    return "";
  }
  return value;
}

// Only a leading number is needed: "3abc" reads as 3, and the rest is ignored.
double ParseNumber(const TiXmlElement* element, const std::string& text, const char* what) {
  std::istringstream stream(text);
  stream.imbue(std::locale::classic());
  double value = 0;
  if (!(stream >> value)) Fail(element, std::string(what) + " is not a number: " + text);
  return value;
}

AcGeVector3d ParseTriple(const TiXmlElement* element, const char* name, bool required = true,
                         AcGeVector3d fallback = AcGeVector3d()) {
  const std::string text = Attribute(element, name, required);
  // An absent or empty optional triple gives the fallback; a required one that is empty fails at
  // parsing below. Numbers after the third are ignored.
  if (text.empty() && !required) return fallback;
  std::istringstream stream(text);
  stream.imbue(std::locale::classic());
  double v[3];
  for (double& d : v)
    if (!(stream >> d)) Fail(element, std::string(name) + " needs three numbers: " + text);
  return AcGeVector3d(v[0], v[1], v[2]);
}

AcDbHandle ParseHandleAttribute(const TiXmlElement* element) {
  const std::string text = Attribute(element, "handle");
  const AcDbHandle handle(text.c_str());
  // A text that yields the null handle is refused, since add would read null as "assign one".
  if (handle.isNull()) Fail(element, "not a handle: " + text);
  return handle;
}

std::string Format(double value) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.17g", value);
  return buffer;
}

std::string FormatTriple(double x, double y, double z) { return Format(x) + " " + Format(y) + " " + Format(z); }

class Loader {
 public:
  explicit Loader(acad::AcDbDatabase& database) : database_(database) {}

  void load(const TiXmlElement* root, std::map<std::string, std::string>& sections) {
    if (std::strcmp(root->Value(), "Drawing") != 0) Fail(root, "the root element must be <Drawing>");
    DatabaseAccess::clear(database_);
    acad::AcDbDatabase::State& state = DatabaseAccess::state(database_);
    if (const TiXmlElement* settings = root->FirstChildElement("Settings")) {
      // Only "0" turns tilemode off; an absent attribute leaves it on.
      state.content.tilemode = Attribute(settings, "tilemode", false) != "0";
      // A missing ucsOrigin adds the zero vector, which leaves the origin.
      const AcGePoint3d origin = AcGePoint3d::kOrigin + ParseTriple(settings, "ucsOrigin", false);
      const AcGeVector3d x = ParseTriple(settings, "ucsXDir", false, AcGeVector3d::kXAxis);
      const AcGeVector3d y = ParseTriple(settings, "ucsYDir", false, AcGeVector3d::kYAxis);
      // Without a Settings element, the UCS stays as clear left it.
      if (database_.setUcs(origin, x, y) != acad::eOk) Fail(settings, "the UCS axes are zero or parallel");
    }
    for (const TiXmlElement* e = root->FirstChildElement("Layer"); e; e = e->NextSiblingElement("Layer")) {
      const std::string name = Attribute(e, "name");
      const std::wstring wide = Widen(name);
      // Layer 0 already exists after clear, so a Layer element for it only sets its lock; a
      // repeated Layer element overrides the earlier lock the same way. Only "1" locks.
      if (database_.hasLayer(wide.c_str()))
        database_.setLayerLocked(wide.c_str(), Attribute(e, "locked", false) == "1");
      else if (database_.addLayer(wide.c_str(), Attribute(e, "locked", false) == "1") != acad::eOk)
        Fail(e, "bad layer name");
    }
    for (const TiXmlElement* e = root->FirstChildElement("RegApp"); e; e = e->NextSiblingElement("RegApp"))
      if (database_.registerApp(Widen(Attribute(e, "name")).c_str()) != acad::eOk) Fail(e, "bad application name");

    // Blocks first, so that references can name any of them.
    auto* table = dynamic_cast<acad::AcDbBlockTable*>(DatabaseAccess::find(database_, state.blockTable));
    for (const TiXmlElement* e = root->FirstChildElement("Block"); e; e = e->NextSiblingElement("Block")) {
      auto record = std::make_unique<acad::AcDbBlockTableRecord>();
      const std::string name = Attribute(e, "name");
      if (record->setName(Widen(name).c_str()) != acad::eOk || table->has(record->name()))
        Fail(e, "bad or repeated block name: " + name);
      // The record becomes resident under its own handle, owned by the block table, and joins the
      // table's records in file order.
      DatabaseAccess::records(*table).push_back(add(e, std::move(record), state.blockTable)->handle());
    }
    if (!table->has(acad::ACDB_MODEL_SPACE)) Fail(root, "there is no <Block name=\"*Model_Space\">");
    // Second pass: every block is now named in the table, so getAt finds this one and references
    // may name any block, even one later in the file.
    for (const TiXmlElement* e = root->FirstChildElement("Block"); e; e = e->NextSiblingElement("Block")) {
      acad::AcDbObjectId id;
      table->getAt(Widen(Attribute(e, "name")).c_str(), id);
      auto* record = dynamic_cast<acad::AcDbBlockTableRecord*>(DatabaseAccess::find(database_, id.handle()));
      // Every child element is read as an entity; loadEntity skips XData children and fails on
      // unknown names.
      for (const TiXmlElement* child = e->FirstChildElement(); child; child = child->NextSiblingElement())
        loadEntity(child, *record, *table);
    }
    for (const TiXmlElement* e = root->FirstChildElement("Section"); e; e = e->NextSiblingElement("Section")) {
      const TiXmlElement* content = e->FirstChildElement();
      // A Section with no child element is dropped.
      if (content == nullptr) continue;
      // Kept without indentation: see SaveDrawing.
      TiXmlPrinter printer;
      printer.SetStreamPrinting();
      content->Accept(&printer);
      // A later Section with the same name replaces an earlier one.
      sections[Attribute(e, "name")] = printer.Str();
    }
    // The saved counter can only raise nextHandle, so handles of erased objects left out of the
    // file are not handed out again; a lower value is ignored, since add already moved the counter
    // past every loaded handle.
    if (const char* next = root->Attribute("nextHandle")) {
      const AcDbHandle seed(next);
      if (seed.value() > state.nextHandle) state.nextHandle = seed.value();
    }
  }

 private:
  // Makes the object resident under the element's handle; until then the object is freed on any failure.
  template <typename T>
  T* add(const TiXmlElement* e, std::unique_ptr<T> object, AcDbHandle owner) {
    // Parsed before the object is handed over, so a bad handle frees the object through the
    // unique_ptr.
    const AcDbHandle handle = ParseHandleAttribute(e);
    T* resident = object.get();
    // On refusal the database has not taken the object, so the unique_ptr still frees it when Fail
    // throws.
    if (DatabaseAccess::add(database_, resident, owner, false, handle).isNull())
      Fail(e, "handle " + handle.text() + " is used twice");
    // Released only after add succeeded; ownership now lies with the database's map.
    object.release();
    return resident;
  }

  void setCommon(const TiXmlElement* e, acad::AcDbEntity& entity) {
    // Without a layer attribute, the entity keeps the layer it was built with; a named layer that
    // does not exist yet is created, unlocked.
    const std::string layer = Attribute(e, "layer", false);
    if (!layer.empty()) {
      const std::wstring wide = Widen(layer);
      if (!database_.hasLayer(wide.c_str())) database_.addLayer(wide.c_str());
      entity.setLayer(wide.c_str());
    }
  }

  // Each XData element becomes a 1001 group holding the application's name, followed by its
  // groups; SaveXData splits on 1001 groups the same way.
  void loadXData(const TiXmlElement* e, acad::AcDbObject& object) {
    auto& groups = DatabaseAccess::xdata(object);
    for (const TiXmlElement* x = e->FirstChildElement("XData"); x; x = x->NextSiblingElement("XData")) {
      acad::XDataGroup app;
      app.code = 1001;
      app.text = Widen(Attribute(x, "app"));
      if (!database_.isAppRegistered(app.text.c_str())) Fail(x, "application not registered: " + Attribute(x, "app"));
      groups.push_back(app);
      for (const TiXmlElement* g = x->FirstChildElement("Group"); g; g = g->NextSiblingElement("Group")) {
        acad::XDataGroup group;
        // Only extended-data codes are kept: a number beyond them, however large, is refused as such.
        const double code = ParseNumber(g, Attribute(g, "code"), "code");
        // The negated test also refuses NaN, for which both comparisons are false.
        if (!(code >= 1000 && code < 1072)) Fail(g, "not an extended-data group code: " + Attribute(g, "code"));
        group.code = static_cast<short>(code);
        const std::string text = g->GetText() ? g->GetText() : "";
        // Text-like codes (1000–1003 and 1005) keep their element text as is.
        if ((group.code >= 1000 && group.code <= 1003) || group.code == 1005) {
          group.text = Widen(text);
          // A 1001 group starts the data of another application, which must be registered as the XData
          // element's own: the drawing is saved with it as an XData element of its own.
          if (group.code == 1001 && !database_.isAppRegistered(group.text.c_str()))
            Fail(g, "application not registered: " + text);
        } else if (group.code >= 1010 && group.code <= 1013) {
          std::istringstream stream(text);
          stream.imbue(std::locale::classic());
          // Three numbers are needed; anything after them is ignored.
          if (!(stream >> group.point[0] >> group.point[1] >> group.point[2])) Fail(g, "a point needs three numbers");
        } else if (group.code >= 1040 && group.code <= 1042) {
          group.real = ParseNumber(g, text, "value");
        } else if (group.code == 1070 || group.code == 1071) {
          // 1070 holds a 16-bit integer, 1071 a 32-bit one: a value beyond that is refused, never cut.
          const double value = ParseNumber(g, text, "value");
          // The bounds take -32768 to 32767 for 1070: 32768 is refused and -32768 accepted. For
          // 1071 the range is -2147483648 to 2147483647.
          const double limit = group.code == 1070 ? 32768.0 : 2147483648.0;
          if (!(value > -limit - 1 && value < limit)) Fail(g, "the value does not fit the group: " + text);
          // The conversion truncates toward zero, so 12.9 is stored as 12.
          group.integer = static_cast<long>(value);
        } else {
          // Codes inside 1000–1071 with no kind here, such as 1004 or 1020, are refused as well.
          Fail(g, "not an extended-data group code: " + Attribute(g, "code"));
        }
        groups.push_back(group);
      }
    }
  }

  void loadEntity(const TiXmlElement* e, acad::AcDbBlockTableRecord& record, const acad::AcDbBlockTable& table) {
    const std::string kind = e->Value();
    std::unique_ptr<acad::AcDbEntity> created;
    if (kind == "Line") {
      const AcGePoint3d start = AcGePoint3d::kOrigin + ParseTriple(e, "start");
      const AcGePoint3d end = AcGePoint3d::kOrigin + ParseTriple(e, "end");
      created = std::make_unique<acad::AcDbLine>(start, end);
    } else if (kind == "BlockReference") {
      acad::AcDbObjectId block;
      // Any block of the file may be named, since all were registered in the first pass.
      if (table.getAt(Widen(Attribute(e, "block")).c_str(), block) != acad::eOk)
        Fail(e, "no block named " + Attribute(e, "block"));
      const AcGePoint3d position = AcGePoint3d::kOrigin + ParseTriple(e, "position");
      // The normal defaults to the Z axis and the rotation to 0 radians.
      const AcGeVector3d normal = ParseTriple(e, "normal", false, AcGeVector3d::kZAxis);
      const std::string rotation = Attribute(e, "rotation", false);
      const double radians = rotation.empty() ? 0.0 : ParseNumber(e, rotation, "rotation");
      auto reference = std::make_unique<acad::AcDbBlockReference>(position, block);
      if (reference->setNormal(normal) != acad::eOk) Fail(e, "the normal is a zero vector");
      reference->setRotation(radians);
      created = std::move(reference);
    } else if (kind == "Custom") {
      acad::AcGeMatrix3d m;
      const std::string transform = Attribute(e, "transform", false);
      if (!transform.empty()) {
        std::istringstream stream(transform);
        stream.imbue(std::locale::classic());
        // Numbers fill the matrix row by row: number i goes to row i/4, column i%4, so the sixth
        // number (i = 5) lands at [1][1].
        for (int i = 0; i < 16; ++i)
          if (!(stream >> m.entry[i / 4][i % 4])) Fail(e, "transform needs sixteen numbers");
      }
      auto custom = std::make_unique<acad::AcDbCustomEntity>(Widen(Attribute(e, "class")).c_str());
      custom->setTransform(m);
      created = std::move(custom);
    } else if (kind == "XData") {
      return;  // the block record's own extended data is not kept
    } else {
      Fail(e, "unknown entity <" + kind + ">");
    }
    // The layer is set before the entity becomes resident.
    setCommon(e, *created);
    acad::AcDbEntity* entity = add(e, std::move(created), record.handle());
    DatabaseAccess::entities(record).push_back(entity->handle());
    // Extended data is read after the entity is resident, so a failure here leaves it in the
    // database; OpenDrawing then discards that whole database.
    loadXData(e, *entity);
    if (auto* reference = dynamic_cast<acad::AcDbBlockReference*>(entity)) {
      // Attributes are owned by the reference and listed on it, not on the block record.
      for (const TiXmlElement* a = e->FirstChildElement("Attribute"); a; a = a->NextSiblingElement("Attribute")) {
        const std::string position = Attribute(a, "position", false);
        // An attribute without a position sits at the reference's position; its tag is required
        // and its text optional.
        const AcGePoint3d at = position.empty() ? reference->position() : AcGePoint3d::kOrigin + ParseTriple(a, "position");
        auto attribute = std::make_unique<acad::AcDbAttribute>(at, Widen(Attribute(a, "text", false)).c_str(),
                                                               Widen(Attribute(a, "tag")).c_str());
        setCommon(a, *attribute);
        acad::AcDbAttribute* resident = add(a, std::move(attribute), reference->handle());
        DatabaseAccess::attributes(*reference).push_back(resident->handle());
        loadXData(a, *resident);
      }
    }
  }

  acad::AcDbDatabase& database_;
};

// Each 1001 group opens a new XData element named after its application; groups before the first
// 1001 have no element and are dropped.
void SaveXData(TiXmlElement& element, const acad::AcDbObject& object) {
  TiXmlElement* current = nullptr;
  for (const acad::XDataGroup& group : object.xDataGroups()) {
    if (group.code == 1001) {
      current = element.InsertEndChild(TiXmlElement("XData"))->ToElement();
      current->SetAttribute("app", Narrow(group.text));
      continue;
    }
    if (current == nullptr) continue;
    TiXmlElement g("Group");
    g.SetAttribute("code", group.code);
    std::string text;
    if ((group.code >= 1000 && group.code <= 1003) || group.code == 1005) text = Narrow(group.text);
    else if (group.code >= 1010 && group.code <= 1013) text = FormatTriple(group.point[0], group.point[1], group.point[2]);
    else if (group.code >= 1040 && group.code <= 1042) text = Format(group.real);
    else text = std::to_string(group.integer);
    g.InsertEndChild(TiXmlText(text));
    current->InsertEndChild(g);
  }
}

void SaveCommon(TiXmlElement& element, const acad::AcDbEntity& entity) {
  element.SetAttribute("handle", entity.handle().text());
  // The layer is always written, so a reload attaches the entity to the same layer.
  element.SetAttribute("layer", Narrow(entity.layer()));
}

// Objects that are not lines, block references or custom entities are not written.
void SaveEntity(TiXmlElement& block, const acad::AcDbDatabase& database, const acad::AcDbObject& object) {
  if (const auto* line = dynamic_cast<const acad::AcDbLine*>(&object)) {
    TiXmlElement e("Line");
    SaveCommon(e, *line);
    const AcGePoint3d s = line->startPoint(), t = line->endPoint();
    e.SetAttribute("start", FormatTriple(s.x, s.y, s.z));
    e.SetAttribute("end", FormatTriple(t.x, t.y, t.z));
    SaveXData(e, *line);
    block.InsertEndChild(e);
  } else if (const auto* reference = dynamic_cast<const acad::AcDbBlockReference*>(&object)) {
    TiXmlElement e("BlockReference");
    SaveCommon(e, *reference);
    const auto* record = dynamic_cast<const acad::AcDbBlockTableRecord*>(
        DatabaseAccess::find(database, reference->blockTableRecord().handle()));
    // The name is empty when the referenced record cannot be found.
    e.SetAttribute("block", record ? Narrow(record->name()) : "");
    const AcGePoint3d p = reference->position();
    const AcGeVector3d n = reference->normal();
    e.SetAttribute("position", FormatTriple(p.x, p.y, p.z));
    e.SetAttribute("normal", FormatTriple(n.x, n.y, n.z));
    e.SetAttribute("rotation", Format(reference->rotation()));
    SaveXData(e, *reference);
    std::unique_ptr<acad::AcDbObjectIterator> attributes(reference->attributeIterator());
    for (; !attributes->done(); attributes->step()) {
      const auto* attribute = dynamic_cast<const acad::AcDbAttribute*>(
          DatabaseAccess::find(database, attributes->objectId().handle()));
      if (attribute == nullptr) continue;
      TiXmlElement a("Attribute");
      SaveCommon(a, *attribute);
      a.SetAttribute("tag", Narrow(attribute->tag()));
      a.SetAttribute("text", Narrow(attribute->textString()));
      const AcGePoint3d ap = attribute->position();
      a.SetAttribute("position", FormatTriple(ap.x, ap.y, ap.z));
      SaveXData(a, *attribute);
      e.InsertEndChild(a);
    }
    block.InsertEndChild(e);
  } else if (const auto* custom = dynamic_cast<const acad::AcDbCustomEntity*>(&object)) {
    TiXmlElement e("Custom");
    SaveCommon(e, *custom);
    e.SetAttribute("class", Narrow(custom->isA()));
    const acad::AcGeMatrix3d m = custom->transform();
    // An identity transform is left out, so the loader keeps its default matrix.
    if (m != acad::AcGeMatrix3d::kIdentity) {
      std::string text;
      // Row by row, the order the loader reads back.
      for (int i = 0; i < 16; ++i) text += (i ? " " : "") + Format(m.entry[i / 4][i % 4]);
      e.SetAttribute("transform", text);
    }
    SaveXData(e, *custom);
    block.InsertEndChild(e);
  }
}

bool ReadWholeFile(const std::string& path, std::string& text, std::string& error) {
  // Opened at the end, so tellg gives the file's size.
  std::ifstream in = OpenInputFile(path, std::ios::binary | std::ios::ate);
  if (!in) {
    error = "cannot open " + path + ": " + std::strerror(errno);
    return false;
  }
  // Told by its size before it is read.
  const std::string tooLarge = xml::DocumentSizeProblem(static_cast<unsigned long long>(in.tellg()));
  if (!tooLarge.empty()) {
    error = path + ": " + tooLarge;
    return false;
  }
  // Back to the start before reading it all.
  in.seekg(0);
  std::ostringstream buffer;
  buffer << in.rdbuf();
  if (in.bad()) {
    error = "cannot read " + path;
    return false;
  }
  text = buffer.str();
  return true;
}

std::wstring FileName(const std::string& path) {
  // Only '/' separates folders here.
  const std::string::size_type slash = path.find_last_of('/');
  return Widen(slash == std::string::npos ? path : path.substr(slash + 1));
}

}  // namespace

bool OpenDrawing(const std::string& path, std::string& error) {
  std::string text;
  if (!ReadWholeFile(path, text, error)) return false;
  const std::string problem = xml::DocumentShapeProblem(text, /*utf8=*/true);
  if (!problem.empty()) {
    error = path + ": " + problem;
    return false;
  }
  TiXmlDocument xml;
  // Parsing happens only after the shape check passed on the raw text.
  xml.Parse(text.c_str(), nullptr, TIXML_ENCODING_UTF8);
  if (xml.Error() || xml.RootElement() == nullptr) {
    error = path + " line " + std::to_string(xml.ErrorRow()) + ": " + (xml.Error() ? xml.ErrorDesc() : "empty document");
    return false;
  }
  // A fresh database, so any failure leaves the open drawing untouched.
  auto database = std::make_unique<acad::AcDbDatabase>();
  std::map<std::string, std::string> sections;
  try {
    Loader(*database).load(xml.RootElement(), sections);
  } catch (const LoadError& failure) {
    error = path + " " + failure.text;
    return false;
  }
  // The document's name is the file-name part of the path.
  auto document = std::make_unique<Document>(std::move(database), path, FileName(path));
  document->sections() = std::move(sections);
  ReplaceDocument(std::move(document));
  return true;
}

bool SaveDrawing(const std::string& requested, std::string& error) {
  Document* document = CurrentDocument();
  if (document == nullptr) {
    error = "no drawing is open";
    return false;
  }
  // An empty request saves to the document's own path; a new drawing has none yet.
  const std::string path = requested.empty() ? document->path() : requested;
  if (path.empty()) {
    error = "the drawing has no file name yet";
    return false;
  }
  const acad::AcDbDatabase& database = *document->database();
  const acad::AcDbDatabase::State& state = DatabaseAccess::state(database);

  TiXmlDocument xml;
  xml.InsertEndChild(TiXmlDeclaration("1.0", "UTF-8", ""));
  TiXmlElement root("Drawing");
  root.SetAttribute("version", 1);
  // The counter is written even though erased objects are not, so handles used before are not
  // reused after reopening.
  root.SetAttribute("nextHandle", AcDbHandle(state.nextHandle).text());
  TiXmlElement settings("Settings");
  settings.SetAttribute("tilemode", database.tilemode() ? 1 : 0);
  const AcGePoint3d o = database.ucsorg();
  const AcGeVector3d x = database.ucsxdir(), y = database.ucsydir();
  settings.SetAttribute("ucsOrigin", FormatTriple(o.x, o.y, o.z));
  settings.SetAttribute("ucsXDir", FormatTriple(x.x, x.y, x.z));
  settings.SetAttribute("ucsYDir", FormatTriple(y.x, y.y, y.z));
  root.InsertEndChild(settings);
  for (const acad::LayerEntry& layer : state.content.layers) {
    TiXmlElement e("Layer");
    e.SetAttribute("name", Narrow(layer.name));
    // The attribute is written only for locked layers; the loader reads its absence as unlocked.
    if (layer.locked) e.SetAttribute("locked", 1);
    root.InsertEndChild(e);
  }
  for (const std::wstring& app : state.content.regApps) {
    TiXmlElement e("RegApp");
    e.SetAttribute("name", Narrow(app));
    root.InsertEndChild(e);
  }
  auto* table = dynamic_cast<acad::AcDbBlockTable*>(DatabaseAccess::find(database, state.blockTable));
  // Blocks are written in table order, erased records skipped; the loader reads them in the same
  // order.
  for (AcDbHandle recordHandle : DatabaseAccess::records(*table)) {
    auto* record = dynamic_cast<acad::AcDbBlockTableRecord*>(DatabaseAccess::find(database, recordHandle));
    if (record == nullptr || record->isErased()) continue;
    TiXmlElement block("Block");
    block.SetAttribute("handle", record->handle().text());
    block.SetAttribute("name", Narrow(record->name()));
    for (AcDbHandle entityHandle : DatabaseAccess::entities(*record)) {
      const acad::AcDbObject* entity = DatabaseAccess::find(database, entityHandle);
      // Erased entities are not written.
      if (entity != nullptr && !entity->isErased()) SaveEntity(block, database, *entity);
    }
    root.InsertEndChild(block);
  }

  // Sections: what each writer gives now, else what was read. Each is written on a line of its own without
  // indentation: an application's content may be nested deep, and indenting it would add two blanks per level
  // to every line, growing a deep section by the square of its depth.
  std::string sectionLines;
  std::map<std::string, std::string> sections = document->sections();
  for (const auto& [name, writer] : TheRuntime().sectionWriters) sections[name] = writer();
  for (const auto& [name, text] : sections) {
    if (text.empty()) continue;
    // Each section is checked and parsed as its own document before it is embedded, so a bad one
    // fails the save before anything is written.
    const std::string problem = xml::DocumentShapeProblem(text, /*utf8=*/true);
    if (!problem.empty()) {
      error = "the section " + name + " is refused: " + problem;
      return false;
    }
    TiXmlDocument part;
    part.Parse(text.c_str(), nullptr, TIXML_ENCODING_UTF8);
    if (part.Error() || part.RootElement() == nullptr) {
      error = "the section " + name + " is not XML: " + (part.Error() ? part.ErrorDesc() : "empty");
      return false;
    }
    TiXmlElement section("Section");
    section.SetAttribute("name", name);
    // Only the section's root element is embedded; anything outside it in the text is not.
    section.InsertEndChild(*part.RootElement());
    TiXmlPrinter compact;
    compact.SetStreamPrinting();
    section.Accept(&compact);
    // The two blanks place the Section line like the root's other children.
    sectionLines += "  " + compact.Str() + "\n";
  }
  xml.InsertEndChild(root);

  TiXmlPrinter printer;
  printer.SetIndent("  ");
  xml.Accept(&printer);
  std::string text = printer.Str();
  // The root always has children (Settings at least), so its end tag stands on a line of its own.
  const std::string rootEnd = "</Drawing>\n";
  if (text.size() < rootEnd.size() || text.compare(text.size() - rootEnd.size(), rootEnd.size(), rootEnd) != 0) {
    error = "the drawing's text does not end with its root";
    return false;
  }
  // The sections go in just before the closing root tag, inside <Drawing>.
  text.insert(text.size() - rootEnd.size(), sectionLines);
  // A drawing this program could not open again is not written: the old file stays.
  const std::string unreadable = xml::DocumentShapeProblem(text, /*utf8=*/true);
  if (!unreadable.empty()) {
    error = "the drawing could not be opened again: " + unreadable;
    return false;
  }
  // The temporary file sits beside the target, so the old file stays until the move.
  const std::string temporary = path + ".saving";
  {
    std::ofstream out = OpenOutputFile(temporary);
    out << text;
    out.flush();
    // On a failed write the temporary file is removed and the old file stays as it was.
    if (!out) {
      error = "cannot write " + temporary + ": " + std::strerror(errno);
      RemoveFile(temporary);
      return false;
    }
  }
  std::string reason;
  // If the move fails, the temporary file is removed and the target keeps its old content.
  if (!MoveFileOver(temporary, path, reason)) {
    error = "cannot replace " + path + ": " + reason;
    RemoveFile(temporary);
    return false;
  }
  // The sections now hold the writers' output, so a later save still has it even if a writer is
  // gone.
  document->sections() = sections;
  // The path changes only after a successful write, so a save under a new name renames the
  // document.
  document->setPath(path, FileName(path));
  return true;
}

}  // namespace cadhost
