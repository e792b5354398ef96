// The export slots: line files written at once by the output node of the
// pipeline shown, the steganography codes it is handed.

#include "VarloTestSupport.h"

#include "support/PdfTools.h"
#include "support/SteganographyDecoders.h"

#include <Lumivar/lines/SoLineOutput.h>
#include <Lumivar/mesh/SoWingedEdge.h>

#include <Inventor/SoDB.h>
#include <Inventor/SoInput.h>
#include <Inventor/Qt/viewers/SoQtExaminerViewer.h>
#include <Inventor/actions/SoCallbackAction.h>
#include <Inventor/nodes/SoCamera.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoShape.h>
#include <Inventor/nodes/SoSwitch.h>

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include <sys/stat.h>

using namespace varlotest;

namespace {

// Any existing path passes, file or directory: the tests only ask whether an export created
// something, never read it here.
bool exists(const std::string &path)
{
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

// The textured pipeline's output node, looked up anew on each call; the coloured pipeline has its
// own node, reached through colouredLineOutput().
SoLineOutput *output()
{
  return inspect().lineOutput();
}

} // namespace

// In the start state the line set is empty ("Flat Shading" sends no lines):
// the exports still write a valid file, at once.
TEST(VarloExport, DefaultStateWritesValidEmptyFilesAtOnce)
{
  window();
  lvtest::TempDir dir;
  const std::string pdf = dir.file("lines.pdf");
  const std::string txt = dir.file("lines.txt");

  // Dialog answers are queued before the slot runs, and dialogCalls() records each dialog shown,
  // so index 0 here and index 1 below refer to this test's first and second export.
  answerFileDialogs({QString::fromStdString(pdf)});
  menuItem(inspect().fileMenu(), "Write Lines to &PDF File ...")->trigger();
  ASSERT_EQ(dialogCalls().size(), 1u);
  EXPECT_EQ(dialogCalls()[0].caption, "Choose a PDF file to save vector graphic to ...");
  EXPECT_EQ(dialogCalls()[0].filter, "*.pdf");
  EXPECT_TRUE(dialogCalls()[0].hasParent);
  EXPECT_TRUE(output()->compression.getValue());
  EXPECT_FLOAT_EQ(output()->lineWidth.getValue(), 2.0f); // texture size 5 x 0.4
  EXPECT_EQ(output()->steganoMode.getValue(), SoLineOutput::NO_STEGANO);
  EXPECT_EQ(output()->filename.getValue(), SbString(pdf.c_str()));
  // No frame is rendered between the trigger and this check, so the file must already exist when
  // the slot returns.
  ASSERT_TRUE(exists(pdf));
  EXPECT_EQ(lvtest::qpdfCheck(pdf).exitCode, 0);

  answerFileDialogs({QString::fromStdString(txt)});
  menuItem(inspect().fileMenu(), "Write Lines to &TXT File ...")->trigger();
  EXPECT_EQ(dialogCalls()[1].caption, "Choose a TXT file to save vector graphic to ...");
  EXPECT_EQ(dialogCalls()[1].filter, "*.txt");
  ASSERT_TRUE(exists(txt));
  // With no lines the text export is an empty file, while the PDF above still has to pass qpdf's
  // check.
  EXPECT_EQ(lvtest::readFile(txt), "");
}

// File names reach the output node in the file system's encoding.
TEST(VarloExport, NonAsciiFileName)
{
  window();
  lvtest::TempDir dir;
  // The umlauts make the path's bytes depend on the encoding used; looking it up through
  // QFile::encodeName finds the file only if the slot converted the name the same way.
  const QString name = QString::fromStdString(dir.path()) + QString::fromUtf8("/Linien-äöü.pdf");
  answerFileDialogs({name});
  invoke("writeLinesToPDFFile");
  // A frame is rendered before the check, so it passes whether the file is written in the slot or
  // during the next render.
  renderFrame();
  EXPECT_TRUE(exists(QFile::encodeName(name).toStdString()));
}

// With "Line Styles" off the coloured pipeline is shown: its own output
// node writes the file at once, the pipeline stays, and showing the
// textured pipeline later writes nothing more.
TEST(VarloExport, ColouredPipelineWritesAtOnce)
{
  // One inspector is kept for the pipeline switch, the winged-edge node and both output nodes.
  VarloInspector w = inspect();
  lvtest::TempDir dir;
  const std::string pdf = dir.file("now.pdf");
  auto *lineStyles = child<QCheckBox>(toolWindow("Line Style and Texture Settings"),
                                      "Line Styles");
  lineStyles->setChecked(false);
  EXPECT_EQ(w.pipelineSwitch()->whichChild.getValue(), 1);
  // Marks the textured node so the check below can show that this export never touched it.
  output()->filename = "untouched";
  answerFileDialogs({QString::fromStdString(pdf)});
  invoke("writeLinesToPDFFile");
  EXPECT_EQ(w.pipelineSwitch()->whichChild.getValue(), 1);
  // The export leaves the mesh's line sending off.
  EXPECT_FALSE(w.wingedEdge()->sendLines.getValue());
  ASSERT_TRUE(exists(pdf));
  EXPECT_EQ(lvtest::qpdfCheck(pdf).exitCode, 0);
  SoLineOutput *coloured = w.colouredLineOutput();
  EXPECT_TRUE(coloured->compression.getValue());
  EXPECT_FLOAT_EQ(coloured->lineWidth.getValue(), 2.0f);
  EXPECT_EQ(coloured->steganoMode.getValue(), SoLineOutput::NO_STEGANO);
  EXPECT_EQ(coloured->filename.getValue(), SbString(pdf.c_str()));
  EXPECT_EQ(output()->filename.getValue(), SbString("untouched"));

  // The file is removed and the pipelines are switched back and forth with a frame each; if either
  // switch wrote a pending export, the file, or one named "untouched" in the working directory,
  // would appear.
  ASSERT_EQ(std::remove(pdf.c_str()), 0);
  lineStyles->setChecked(true);
  renderFrame();
  lineStyles->setChecked(false);
  renderFrame();
  EXPECT_FALSE(exists(pdf));
  EXPECT_FALSE(exists("untouched"));
}

// A null QString answers a dialog as if it were cancelled; no export may then set a file name or a
// mode, and no file may appear.
TEST(VarloExport, CancelledDialogsChangeNothing)
{
  window();
  output()->filename = "untouched";
  const char *exports[] = {"writeLinesToPDFFile",
                         "writeLinesToASCIIFile",
                         "writeStringSteganoLineWidthLinesToPDFFile",
                         "writeImageSteganoLineRatioLinesToPDFFile"};
  for (const char *slot : exports) {
    answerFileDialogs({QString()});
    invoke(slot);
    EXPECT_EQ(output()->filename.getValue(), SbString("untouched")) << slot;
  }
  // A file name, then a cancelled or empty code, or no image.
  lvtest::TempDir dir;
  const QString pdf = QString::fromStdString(dir.file("x.pdf"));
  answerFileDialogs({pdf});
  // A null text answer, a cancelled text dialog, is tried here and an empty one below, so both a
  // missing and an empty code are covered.
  answerTextDialogs({QString()});
  invoke("writeStringSteganoLineColorToPDFFile");
  answerFileDialogs({pdf});
  answerTextDialogs({QString("")});
  invoke("writeStringSteganoLineRatioToPDFFile");
  // The file name is accepted but the second dialog, for the image, is cancelled; the next call
  // names an image that does not exist.
  answerFileDialogs({pdf, QString()});
  invoke("writeImageSteganoLineWidthLinesToPDFFile");
  answerFileDialogs({pdf, QString::fromStdString(dir.file("missing.ppm"))});
  invoke("writeImageSteganoLineWidthLinesToPDFFile");
  EXPECT_EQ(output()->filename.getValue(), SbString("untouched"));
  EXPECT_EQ(output()->steganoMode.getValue(), SoLineOutput::NO_STEGANO);
  // Even after a frame, none of the four attempts that were offered x.pdf has written it.
  renderFrame();
  EXPECT_FALSE(exists(dir.file("x.pdf")));
}

// Each string slot arms its mode with the text's bytes; a plain export
// afterwards carries no code.
TEST(VarloExport, StringSteganographyModesAndCode)
{
  window();
  lvtest::TempDir dir;
  struct Row {
    const char *slot;
    int mode;
  } rows[] = {
      {"writeStringSteganoLineWidthLinesToPDFFile", SoLineOutput::STEGANO_WIDTH},
      {"writeStringSteganoLineRatioToPDFFile", SoLineOutput::STEGANO_RATIO},
      {"writeStringSteganoAngledLinesToPDFFile", SoLineOutput::STEGANO_ANGLE},
      {"writeStringSteganoLineLengthToPDFFile", SoLineOutput::STEGANO_LENGTH},
      {"writeStringSteganoLineColorToPDFFile", SoLineOutput::STEGANO_COLOR},
  };
  // The umlaut and the sharp s make the byte count differ from the character count, e.g. 7 bytes
  // against 5 characters in a UTF-8 locale, which the length checks below rely on.
  const QString message = QString::fromUtf8("Grüße");
  for (const Row &row : rows) {
    const std::string pdf = dir.file(std::string(row.slot) + ".pdf");
    answerFileDialogs({QString::fromStdString(pdf)});
    answerTextDialogs({message});
    // dialogCalls() keeps growing across the loop, so counts are taken relative to this point:
    // each string slot shows two dialogs, the file dialog first and the text dialog at before + 1.
    const size_t before = dialogCalls().size();
    invoke(row.slot);
    ASSERT_EQ(dialogCalls().size(), before + 2) << row.slot;
    EXPECT_EQ(dialogCalls()[before + 1].caption, "Steganography Output to PDF ...");
    EXPECT_EQ(output()->steganoMode.getValue(), row.mode) << row.slot;
    // The code is the bytes of the 8-bit text, not its character count.
    EXPECT_EQ(output()->getCode(), message.toLocal8Bit().toStdString()) << row.slot;
    EXPECT_EQ(output()->codeLength.getValue(), message.toLocal8Bit().size()) << row.slot;
    EXPECT_FLOAT_EQ(output()->lineWidth.getValue(), 2.0f);
    // The string exports are checked only after a frame has been rendered.
    renderFrame();
    ASSERT_TRUE(exists(pdf)) << row.slot;
    EXPECT_EQ(lvtest::qpdfCheck(pdf).exitCode, 0) << row.slot;
  }
  // After the five armed exports a plain one has to reset the mode to NO_STEGANO.
  answerFileDialogs({QString::fromStdString(dir.file("plain.pdf"))});
  invoke("writeLinesToPDFFile");
  EXPECT_EQ(output()->steganoMode.getValue(), SoLineOutput::NO_STEGANO);
}

// The image slots hand over the packed image, zero bytes and all.
TEST(VarloExport, ImageSteganographyHandsOverPackedBytes)
{
  window();
  lvtest::TempDir dir;
  // A 3 by 3 image, black except its last pixel.
  QImage image(3, 3, QImage::Format_Grayscale8);
  image.fill(0);
  image.scanLine(2)[2] = 255; // the ninth pixel: bit 0 of the fourth byte
  const std::string ppm = dir.file("code.pgm");
  ASSERT_TRUE(image.save(QString::fromStdString(ppm), "PGM"));

  struct Row {
    const char *slot;
    int mode;
  } rows[] = {
      {"writeImageSteganoLineWidthLinesToPDFFile", SoLineOutput::STEGANO_WIDTH},
      {"writeImageSteganoLineRatioLinesToPDFFile", SoLineOutput::STEGANO_RATIO},
  };
  for (const Row &row : rows) {
    answerFileDialogs({QString::fromStdString(dir.file("image.pdf")),
                       QString::fromStdString(ppm)});
    // The image slots print the pixels they read; the capture keeps them out of the test log and
    // lets the printed row be checked.
    CaptureStdout out;
    invoke(row.slot);
    const std::string printed = out.text();
    EXPECT_EQ(dialogCalls().back().caption,
              "Choose an image that is to be encoded in the PDF file ...");
    EXPECT_EQ(dialogCalls().back().filter, "*.ppm");
    EXPECT_EQ(output()->steganoMode.getValue(), row.mode);
    // Worked out: two bytes of 3 for the image's sides, then the nine pixels at one bit each:
    // eight black pixels give 0x00 and the ninth alone gives 0x01. The 4-byte std::string keeps
    // the zero byte a C string would stop at.
    EXPECT_EQ(output()->getCode(), std::string("\x03\x03\x00\x01", 4));
    EXPECT_EQ(output()->codeLength.getValue(), 4);
    EXPECT_NE(printed.find("0 0 0 0 255 1 \n"), std::string::npos) << printed;
  }
}

// Returns the scene with a reference held, or null if the file cannot be opened or parsed; the
// caller must unref it.
SoSeparator *readScene(const std::string &path)
{
  SoInput input;
  if (!input.openFile(path.c_str()))
    return nullptr;
  SoSeparator *read = SoDB::readAll(&input);
  if (read)
    read->ref();
  return read;
}

// The mesh exports write the current mesh of the loaded model; Coin reads
// both files back with every triangle.
TEST(VarloExport, MeshFilesReadBack)
{
  window();
  SoSeparator *model = readScene("models/box.iv");
  ASSERT_NE(model, nullptr);
  // The reference count comes from the source file itself, before the application loads it.
  const int triangles = countTriangles(model);
  model->unref();
  ASSERT_GT(triangles, 0);
  loadModel("models/box.iv");
  renderFrame();
  lvtest::TempDir dir;
  struct Row {
    const char *item;
    const char *file;
    const char *filter;
  } rows[] = {
      {"Write Model to &VRML File ...", "box.wrl", "VRML 2.0 Files (*.wrl)"},
      {"Write Model to &IV File ...", "box.iv", "Inventor 2.1 Files (*.iv)"},
  };
  for (const Row &row : rows) {
    const std::string path = dir.file(row.file);
    answerFileDialogs({QString::fromStdString(path)});
    menuItem(inspect().fileMenu(), row.item)->trigger();
    EXPECT_EQ(dialogCalls().back().filter, row.filter);
    // Unlike the PDF export, whose dialog has a parent, the mesh dialogs are opened without one.
    EXPECT_FALSE(dialogCalls().back().hasParent);
    renderFrame();
    // A frame and a pause pass before the files are looked for.
    settle(100);
    ASSERT_TRUE(exists(path)) << path;
    SoSeparator *read = readScene(path);
    ASSERT_NE(read, nullptr) << path;
    EXPECT_EQ(countTriangles(read), triangles) << path;
    read->unref();
  }
}

// With a line visualization mode the mesh edges reach the output node: the
// files hold them, and a hidden message reads back.
TEST(VarloExport, WireframeLinesToPdfTextAndSteganography)
{
  window();
  loadModel("models/box.iv");
  // "Wireframe" as the user chooses it.
  QWidget *visualization = toolWindow("Visualization");
  // The radio button is clicked, as a user would, rather than choosing the mode through the test
  // helper.
  for (QRadioButton *button : visualization->findChildren<QRadioButton *>())
    if (button->text() == "Wireframe")
      button->click();
  renderFrame();

  lvtest::TempDir dir;
  const std::string pdf = dir.file("wire.pdf");
  const std::string txt = dir.file("wire.txt");
  answerFileDialogs({QString::fromStdString(pdf)});
  invoke("writeLinesToPDFFile");
  renderFrame();
  ASSERT_TRUE(exists(pdf));
  EXPECT_EQ(lvtest::qpdfCheck(pdf).exitCode, 0);
  const lvtest::Image page = lvtest::renderPdf(pdf, 30);
  ASSERT_TRUE(page.valid());
  // More than 100 dark pixels over the whole rendered page show that lines, and not just a valid
  // empty page, were written.
  EXPECT_GT(page.countDark(0, 0, page.width - 1, page.height - 1), 100);

  answerFileDialogs({QString::fromStdString(txt)});
  invoke("writeLinesToASCIIFile");
  renderFrame();
  const StegoPolylines lines = lvtest::readTextPolylines(lvtest::readFile(txt));
  // More than ten polylines, and each needs at least two points to be a line.
  ASSERT_GT(lines.size(), 10u);
  for (const StegoPolyline &line : lines)
    EXPECT_GE(line.size(), 2u);

  const std::string message = "Varlo";
  struct Row {
    const char *slot;
    bool width; // else colour
  } rows[] = {
      {"writeStringSteganoLineWidthLinesToPDFFile", true},
      {"writeStringSteganoLineColorToPDFFile", false},
  };
  for (const Row &row : rows) {
    const std::string coded = dir.file(std::string(row.slot) + ".pdf");
    answerFileDialogs({QString::fromStdString(coded)});
    answerTextDialogs({QString::fromStdString(message)});
    invoke(row.slot);
    renderFrame();
    ASSERT_TRUE(exists(coded)) << row.slot;
    EXPECT_EQ(lvtest::qpdfCheck(coded).exitCode, 0);
    const auto strokes = lvtest::readPdfStrokes(lvtest::qpdfExpand(coded));
    // value_or("") turns a failed width decode into an empty string, which the size check then
    // fails; 2.0 matches the output's line width seen in the other tests.
    const std::string decoded =
        row.width ? lvtest::decodeWidthMessage(lvtest::decodeWidthBits(strokes, 2.0, 0.1),
                                               message.size())
                        .value_or("")
                  : lvtest::bytesFromTokens(lvtest::decodeColor(strokes));
    EXPECT_GE(decoded.size(), message.size()) << row.slot;
    // The code is repeated along the lines, so the decoded text may be longer than the message,
    // but it must be the message over and over.
    EXPECT_TRUE(lvtest::isRepetitionOf(decoded, message)) << row.slot << ": " << decoded;
  }
}

// The seven steganography exports of the torus with its silhouettes: each
// file carries its code, read back with the decoder of its mode.
TEST(VarloExport, SteganographyOfTheSilhouettesReadsBack)
{
  window();
  loadModel("models/torus.iv");
  checkBox("Visualization", "Silhouette Edges")->setChecked(true);
  settle(100);
  renderFrame();

  lvtest::TempDir dir;
  // An 8 by 2 pattern whose code is 4 bytes: the two sides plus sixteen pixels packed into two
  // bytes, against 5 bytes for "Varlo".
  QImage image(8, 2, QImage::Format_Grayscale8);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 8; ++x)
      image.scanLine(y)[x] = (x + y) % 3 ? 255 : 0;
  const std::string ppm = dir.file("code.pgm");
  ASSERT_TRUE(image.save(QString::fromStdString(ppm), "PGM"));

  enum Decoder { Width, Ratio, Angle, Length, Colour };
  const struct {
    const char *slot;
    Decoder decoder;
    bool fromImage;
  } rows[] = {
      {"writeStringSteganoLineWidthLinesToPDFFile", Width, false},
      {"writeStringSteganoLineRatioToPDFFile", Ratio, false},
      {"writeStringSteganoAngledLinesToPDFFile", Angle, false},
      {"writeStringSteganoLineLengthToPDFFile", Length, false},
      {"writeStringSteganoLineColorToPDFFile", Colour, false},
      {"writeImageSteganoLineWidthLinesToPDFFile", Width, true},
      {"writeImageSteganoLineRatioLinesToPDFFile", Ratio, true},
  };
  for (const auto &row : rows) {
    SCOPED_TRACE(row.slot);
    const std::string pdf = dir.file(std::string(row.slot) + ".pdf");
    if (row.fromImage) {
      answerFileDialogs({QString::fromStdString(pdf), QString::fromStdString(ppm)});
      CaptureStdout quiet; // the image's pixels are printed
      invoke(row.slot);
    } else {
      answerFileDialogs({QString::fromStdString(pdf)});
      answerTextDialogs({QString("Varlo")});
      invoke(row.slot);
    }
    // The code the node holds is taken as the expected value, so string and image rows are checked
    // the same way.
    const std::string code = output()->getCode();
    ASSERT_EQ(code.size(), row.fromImage ? 4u : 5u);
    renderFrame();
    ASSERT_TRUE(exists(pdf));
    EXPECT_EQ(lvtest::qpdfCheck(pdf).exitCode, 0);
    const auto strokes = lvtest::readPdfStrokes(lvtest::qpdfExpand(pdf));
    const StegoPolylines polylines = lvtest::polylinesOf(strokes);
    std::string decoded;
    switch (row.decoder) {
    case Width:
      decoded = lvtest::decodeWidthMessage(lvtest::decodeWidthBits(strokes, 2.0, 0.1), code.size())
                    .value_or("");
      break;
    case Ratio:
      decoded = lvtest::bytesFromTokens(lvtest::decodeRatio(polylines));
      break;
    case Angle:
      decoded = lvtest::bytesFromTokens(lvtest::decodeAngle(polylines));
      break;
    case Length:
      decoded = lvtest::bytesFromTokens(lvtest::decodeLength(polylines));
      break;
    case Colour:
      decoded = lvtest::bytesFromTokens(lvtest::decodeColor(strokes));
      break;
    }
    // Each decoder works from the exported strokes or their polylines alone, and must find the
    // whole code, repeated.
    EXPECT_GE(decoded.size(), code.size());
    EXPECT_TRUE(lvtest::isRepetitionOf(decoded, code)) << decoded;
  }
}

// Seen at a slant the torus hides parts of its silhouettes behind its near
// side: the export holds the visible pieces only. With "Hidden Line
// Removal" off every piece counts as visible and the file holds them all.
TEST(VarloExport, HiddenSilhouettesAreLeftOut)
{
  window();
  loadModel("models/torus.iv");
  checkBox("Visualization", "Silhouette Edges")->setChecked(true);
  // A tilt of -1.2 radians about the x axis, so that the near side of the torus covers part of its
  // silhouettes.
  inspect().viewer()->getCamera()->orientation = SbRotation(SbVec3f(1, 0, 0), -1.2f);
  inspect().viewer()->viewAll();
  settle(100);
  renderFrame();
  lvtest::TempDir dir;
  // Length of the exported lines, in inches of the page.
  auto exportedLength = [&](const std::string &name) {
    answerFileDialogs({QString::fromStdString(dir.file(name))});
    invoke("writeLinesToASCIIFile");
    renderFrame();
    double length = 0.0;
    for (const StegoPolyline &line :
         lvtest::readTextPolylines(lvtest::readFile(dir.file(name))))
      for (size_t k = 1; k < line.size(); ++k)
        length += std::hypot(line[k].x - line[k - 1].x, line[k].y - line[k - 1].y);
    return length;
  };
  const double visible = exportedLength("visible.txt");
  // Without hidden line removal every silhouette piece counts as visible, so the second export
  // holds the hidden pieces too.
  checkBox("Visualization", "Hidden Line Removal")->setChecked(false);
  settle(100);
  renderFrame();
  const double all = exportedLength("all.txt");
  // More than 20 inches shows lines were exported at all, and staying under 90 percent of the full
  // set shows that at least a tenth was left out as hidden.
  EXPECT_GT(visible, 20.0);
  EXPECT_LT(visible, 0.9 * all);
}
