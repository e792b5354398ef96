/*
 * Exports the winged-edge mesh seen in the latest GL render or callback traversal as an Inventor
 * or VRML text file. Traversal only stores the mesh pointer and its modification stamp. Touching
 * `write` runs writeCB, which checks that the mesh is still alive, renumbers it, builds the whole
 * text in memory and then writes it to disk in one call. Both formats use objectRecords to choose
 * each object's vertices and faces, and the shared list writers to emit the fields.
 */
#include <Lumivar/lines/SoWingedEdgeOutput.h>

#include <Lumivar/lines/PartialFile.h>
#include <Lumivar/mesh/SoWingedEdgeElement.h>
#include <Lumivar/mesh/WingedEdgeMesh.h>

#include <Inventor/actions/SoCallbackAction.h>
#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/elements/SoCacheElement.h>
#include <Inventor/sensors/SoFieldSensor.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iomanip>
#include <locale>
#include <sstream>
#include <string>
#include <vector>


SO_NODE_SOURCE(SoWingedEdgeOutput);

namespace {

// Written as the second line of both formats, right after the format header.
const char *const kProducer = "#Produced by Lumivar (https://lumivar.invalid)";

using IndexLines = std::vector<std::vector<int>>;

bool isFinite(const SbVec3f &v)
{
  return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
}

// What one object puts into a file. Readers cannot take "nan" or "inf", so
// vertices whose position is not finite are left out together with the
// faces on them, and the others are numbered in list order.
struct ObjectRecords {
  std::vector<const WEVertex *> vertices; // written, in file order
  IndexLines faces;                       // file indices of the corners
};

// The written vertices and the corners of every face whose walk closes
// with at least three corners, all of them written. `skipped` counts faces
// whose walk does not close, `dropped` faces on a left-out vertex and
// `lost` the left-out vertices.
ObjectRecords objectRecords(const WingedEdgeObject &object, int &skipped, int &dropped, int &lost)
{
  ObjectRecords records;
  // Maps a vertex's mesh index to its position in the file, or -1 when the vertex is left out.
  // Example: indices 0, 1, 2 with vertex 1 non-finite give {0, -1, 1}. Vertices whose index lies
  // outside numVertices are also counted as lost.
  std::vector<int> fileIndex(size_t(std::max(object.numVertices, 0)), -1);
  for (const WEVertex &vertex : object.vertices) {
    if (!isFinite(vertex.position) || vertex.index < 0 || vertex.index >= object.numVertices) {
      ++lost;
      continue;
    }
    fileIndex[size_t(vertex.index)] = int(records.vertices.size());
    records.vertices.push_back(&vertex);
  }
  for (const WEFace &face : object.faces) {
    std::vector<int> corners;
    bool written = true;
    const bool closed = face.walk([&](WEEdge *, WEVertex *corner) {
      // A corner with an out-of-range index maps to -1, which marks the face as not written.
      const int index = corner->index >= 0 && corner->index < object.numVertices
                            ? fileIndex[size_t(corner->index)]
                            : -1;
      written = written && index >= 0;
      corners.push_back(index);
    });
    // The closing and corner-count test comes before the left-out-vertex test, so each face is
    // counted in at most one of skipped and dropped.
    if (!closed || corners.size() < 3)
      ++skipped;
    else if (!written)
      ++dropped;
    else
      records.faces.push_back(std::move(corners));
  }
  return records;
}

// Each polygon c0 .. cn-1 as the triangles (c0, ci, ci+1).
IndexLines fans(const IndexLines &faces)
{
  IndexLines triangles;
  // Example: corners 0, 1, 2, 3 give (0, 1, 2) and (0, 2, 3). A triangle gives itself, and a face
  // with fewer than three corners gives nothing.
  for (const std::vector<int> &face : faces)
    for (size_t i = 1; i + 1 < face.size(); ++i)
      triangles.push_back({face[0], face[i], face[i + 1]});
  return triangles;
}

// `open` ends with "[": the items follow one per line, separated by "," and
// closed by "]" on the last; an empty list closes on the opening line.
template <class Items, class WriteItem>
void writeList(std::ostream &out, const char *open, const char *indent, const Items &items,
               WriteItem writeItem)
{
  out << open;
  if (items.empty()) {
    out << " ]\n";
    return;
  }
  out << '\n';
  // `left` counts down so that the last item gets "]" instead of ",". Example with items a and b:
  // the opening line, then indent a ",", then indent b "]".
  size_t left = items.size();
  for (const auto &item : items) {
    out << indent;
    writeItem(item);
    out << (--left ? ",\n" : "]\n");
  }
}

void writeVec3(std::ostream &out, const SbVec3f &v)
{
  out << double(v[0]) << ' ' << double(v[1]) << ' ' << double(v[2]);
}

// A non-finite normal (none should reach here) is written as 0 0 0.
template <class Field>
void writeVertexList(std::ostream &out, const char *open, const char *indent,
                     const ObjectRecords &records, Field field)
{
  writeList(out, open, indent, records.vertices, [&](const WEVertex *vertex) {
    // `field` is a pointer to member, so the same writer emits positions or normals in the same
    // vertex order, which keeps coordinate and normal indices equal.
    const SbVec3f &v = vertex->*field;
    writeVec3(out, isFinite(v) ? v : SbVec3f(0, 0, 0));
  });
}

void writeIndexList(std::ostream &out, const char *open, const char *indent,
                    const IndexLines &lines)
{
  // The last "-1" of the list is followed by "]" instead of ",".
  writeList(out, open, indent, lines, [&](const std::vector<int> &line) {
    // Example: corners 4, 5, 6 are written as "4, 5, 6, -1".
    for (int index : line)
      out << index << ", ";
    out << "-1";
  });
}

// "%f" and "%i" in the C locale, whatever the application set.
void useCNumbers(std::ostream &out)
{
  // The classic locale keeps '.' as the decimal point with no digit grouping; fixed notation at
  // precision 6 writes 1 as 1.000000.
  out.imbue(std::locale::classic());
  out << std::fixed << std::setprecision(6);
}

void reportSkipped(int skipped, int dropped, int lost)
{
  if (skipped > 0)
    printf("SoWingedEdgeOutput: %d face(s) whose edges do not close were left out\n", skipped);
  if (lost > 0)
    printf("SoWingedEdgeOutput: %d vertex(es) with a non-finite position and %d face(s) on them "
           "were left out\n",
           lost, dropped);
}

} // namespace

void SoWingedEdgeOutput::initClass(void)
{
  // The element class must exist before SO_ENABLE can register it, so it is initialised here if
  // that has not happened yet.
  if (SoWingedEdgeElement::getClassTypeId() == SoType::badType())
    SoWingedEdgeElement::initClass();
  SO_NODE_INIT_CLASS(SoWingedEdgeOutput, SoNode, "Node");
  SO_ENABLE(SoGLRenderAction, SoWingedEdgeElement);
  SO_ENABLE(SoCallbackAction, SoWingedEdgeElement);
}

SoWingedEdgeOutput::SoWingedEdgeOutput(void)
{
  SO_NODE_CONSTRUCTOR(SoWingedEdgeOutput);
  SO_NODE_ADD_FIELD(filename, (""));
  SO_NODE_ADD_FIELD(write, ());
  SO_NODE_ADD_FIELD(writeMode, (IVFile));
  SO_NODE_DEFINE_ENUM_VALUE(SoWingedEdgeOutput_OutputMode, IVFile);
  SO_NODE_DEFINE_ENUM_VALUE(SoWingedEdgeOutput_OutputMode, VRMLFile);
  SO_NODE_SET_SF_ENUM_TYPE(writeMode, SoWingedEdgeOutput_OutputMode);
  // The node owns the sensor and deletes it in the destructor; touching `write` leads to writeCB
  // with this node as data.
  writeSensor = new SoFieldSensor(writeCB, this);
  writeSensor->attach(&write);
}

SoWingedEdgeOutput::~SoWingedEdgeOutput()
{
  delete writeSensor;
}

void SoWingedEdgeOutput::doAction(SoAction *action)
{
  mesh = SoWingedEdgeElement::get(action->getState());
  // The stamp lets writeCB check later whether the stored pointer still names the same live mesh;
  // -1 stands for no mesh.
  meshStamp = mesh ? mesh->getModificationStamp() : -1;
}

void SoWingedEdgeOutput::GLRender(SoGLRenderAction *action)
{
  // The mesh must be picked up at every frame, also below a render cache.
  SoCacheElement::invalidate(action->getState());
  // The qualified call bypasses virtual dispatch, so an override of doAction cannot replace the
  // mesh capture.
  SoWingedEdgeOutput::doAction(action);
}

void SoWingedEdgeOutput::callback(SoCallbackAction *action)
{
  SoWingedEdgeOutput::doAction(action);
}

void SoWingedEdgeOutput::writeVRML(void)
{
  // writeMode is set before the touch so that writeCB reads the new format.
  writeMode = VRMLFile;
  write.touch();
}

void SoWingedEdgeOutput::writeIV(void)
{
  writeMode = IVFile;
  write.touch();
}

void SoWingedEdgeOutput::writeCB(void *data, SoSensor *)
{
  SoWingedEdgeOutput *self = static_cast<SoWingedEdgeOutput *>(data);
  const SbString &path = self->filename.getValue();
  // An empty filename falls back to output.wrl for both formats.
  const std::string name = path.getLength() > 0 ? path.getString() : "output.wrl";
  if (!self->mesh) {
    printf("SoWingedEdgeOutput: no mesh has been seen, %s not written\n", name.c_str());
    return;
  }
  // The producer may have replaced the mesh since the last traversal.
  if (!WingedEdgeMesh::isAlive(self->mesh, self->meshStamp)) {
    printf("SoWingedEdgeOutput: the mesh no longer exists, %s not written\n", name.c_str());
    return;
  }
  // Renumbering comes first because objectRecords uses vertex indices as slots in its lookup table
  // and checks them against numVertices.
  self->mesh->renumber();
  // The file is opened only after the whole text has been built, so only the final write and close
  // can fail.
  std::ostringstream text;
  if (self->writeMode.getValue() == VRMLFile)
    writeVRMLFile(*self->mesh, text);
  else
    writeIVFile(*self->mesh, text);

  FILE *file = fopen(name.c_str(), "w+");
  if (!file) {
    printf("SoWingedEdgeOutput: cannot open %s: %s\n", name.c_str(), strerror(errno));
    return;
  }
  const std::string &content = text.str();
  // A short write and a failing close both count as failure; the file is then passed to
  // discardPartialFile.
  const bool written = fwrite(content.data(), 1, content.size(), file) == content.size();
  if (fclose(file) != 0 || !written) {
    printf("SoWingedEdgeOutput: cannot write %s: %s\n", name.c_str(), strerror(errno));
    discardPartialFile(name);
  }
}

void SoWingedEdgeOutput::writeVRMLFile(const WingedEdgeMesh &mesh, std::ostream &out)
{
  useCNumbers(out);
  out << "#VRML V2.0 utf8\n" << kProducer << "\n\n";
  int skipped = 0, dropped = 0, lost = 0;
  for (const WingedEdgeObject &object : mesh.objects) {
    // The counters add up over all objects and are reported once, after the last one.
    const ObjectRecords records = objectRecords(object, skipped, dropped, lost);
    // VRML names may not start with a digit.
    const int id = object.objectId;
    out << "DEF O" << id << " Group {\n"
        << "  children [\n"
        << "    Shape {\n"
        << "      appearance Appearance {\n"
        << "        material Material {\n"
        << "          diffuseColor 1.000000 1.000000 1.000000\n"
        << "        }\n"
        << "      }\n\n"
        << "      geometry DEF O" << id << "-FACES IndexedFaceSet {\n"
        << "        ccw TRUE\n"
        << "        solid TRUE\n\n";
    writeVertexList(out, "        coord DEF Box01-COORD Coordinate { point [", "          ",
                    records, &WEVertex::position);
    out << "        }\n\n"
        << "        normalPerVertex TRUE\n";
    writeVertexList(out, "        normal Normal { vector [", "          ", records,
                    &WEVertex::normal);
    out << "        }\n\n";
    // coordIndex and normalIndex are identical because positions and normals were written in the
    // same vertex order.
    writeIndexList(out, "        coordIndex [", "          ", records.faces);
    out << '\n';
    writeIndexList(out, "        normalIndex [", "          ", records.faces);
    out << '\n'
        << "      }\n"
        << "    }\n"
        << "  ]\n"
        << "}\n";
  }
  reportSkipped(skipped, dropped, lost);
}

void SoWingedEdgeOutput::writeIVFile(const WingedEdgeMesh &mesh, std::ostream &out)
{
  useCNumbers(out);
  out << "#Inventor V2.1 ascii\n" << kProducer << "\n\nSeparator {\n\n";
  int skipped = 0, dropped = 0, lost = 0;
  for (const WingedEdgeObject &object : mesh.objects) {
    const ObjectRecords records = objectRecords(object, skipped, dropped, lost);
    out << "  DEF " << object.objectId << " Separator {\n\n"
        << "    ShapeHints {\n"
        << "      vertexOrdering COUNTERCLOCKWISE\n"
        << "      shapeType SOLID\n"
        << "      faceType CONVEX\n"
        << "    }\n\n"
        << "    Material {\n"
        << "      diffuseColor 1.000000 1.000000 1.000000\n"
        << "    }\n\n"
        << "    Coordinate3 {\n";
    writeVertexList(out, "      point [", "        ", records, &WEVertex::position);
    out << "    }\n\n"
        << "    MaterialBinding {\n"
        << "      value OVERALL\n"
        << "    }\n\n"
        << "    Normal {\n";
    writeVertexList(out, "      vector [", "        ", records, &WEVertex::normal);
    out << "    }\n\n"
        << "    NormalBinding {\n"
        << "      value PER_VERTEX_INDEXED\n"
        << "    }\n\n"
        << "    IndexedTriangleStripSet {\n";
    // Each polygon becomes a fan of triangles, and each triangle is written as its own strip of
    // three indices.
    const IndexLines triangles = fans(records.faces);
    writeIndexList(out, "      coordIndex [", "        ", triangles);
    out << '\n';
    writeIndexList(out, "      normalIndex [", "        ", triangles);
    out << '\n'
        << "    }\n"
        << "  }\n\n";
  }
  // Closes the outer Separator opened after the header.
  out << "}\n";
  reportSkipped(skipped, dropped, lost);
}
