// Covers: app/items/PictureRows, app/items/PictureWindow, app/items/PictureAdd,
//   app/items/PicturePrint.
// The pictures of a subject: random additions before and after and
// removals keep a sequence that walks both ways (forward equals backward
// reversed, the count is the rows', numbers are never given twice) and
// that follows a plain list's model; the picture window's load states, its
// captions, moves and zoom; the add dialog's refusals and where it stores
// a file; a failed step of an addition or removal with its message; and
// the print's page.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "app/datamodel/RowFields.h"
#include "app/items/PictureAdd.h"
#include "app/items/PicturePrint.h"
#include "app/items/PictureRows.h"
#include "app/items/PictureWindow.h"
#include "app/main/BooksetRow.h"
#include "app/main/MainState.h"
#include "platform/db/Errors.h"
#include "platform/report/PageList.h"
#include "schema/ImagesFields.h"
#include "tests/app/main/MainTestSupport.h"
#include "tests/common/JpegEncode.h"
#include "tests/common/Screenshots.h"

namespace app {
namespace {

namespace fs = std::filesystem;
namespace images = schema::images;
using apptest::ExpectMsgBox;
using ui::testing::Click;
using ui::testing::ModalScript;

// The colours run with x and y and the cast wraps them at 256, so x = 90 gives 270 - 256 = 14. The
// checks below look at the size of a picture or whether it is drawn, so the pattern may change but
// the sizes may not.
std::vector<uint8_t> Jpeg(int width, int height) {
  return fixtures::EncodeJpeg(width, height, false, 80, [](int x, int y, uint8_t* p) {
    p[0] = static_cast<uint8_t>(x * 3);
    p[1] = static_cast<uint8_t>(y * 5);
    p[2] = 128;
  });
}

// The function returns void because ASSERT_NE needs it. A failed open ends only this function, not
// the calling test. The folder must exist already, which SetUp sees to.
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

// The height and width fields of a JPEG's frame header, set.
std::vector<uint8_t> WithSize(std::vector<uint8_t> jpeg, int width, int height) {
  // Starts at 2 to step over the two-byte start marker. The bound i + 9 < size keeps the furthest
  // write, i + 8, inside the vector.
  for (size_t i = 2; i + 9 < jpeg.size(); ++i)
    if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2)) {
      // After the two marker bytes come two of length and one of precision, so the height is at +5
      // and the width at +7, high byte first. 60000 is 0xEA60 and is written as EA, 60.
      jpeg[i + 5] = static_cast<uint8_t>(height >> 8);
      jpeg[i + 6] = static_cast<uint8_t>(height);
      jpeg[i + 7] = static_cast<uint8_t>(width >> 8);
      jpeg[i + 8] = static_cast<uint8_t>(width);
      break;
    }
  // Without a frame header the bytes come back unchanged.
  return jpeg;
}

// Gives each test an open bookset, the subject LAMP, two folders and a shown main window. The
// tests write rows through subject_ and look at them through windows made by NewWindow, which take
// their subject from the global PictureWindow, so the two must name the same subject.
class PicturesTest : public apptest::BooksetTest {
 protected:
  void SetUp() override {
    Open();
    CurrentBookset = apptest::kBookset;
    SetValueLimits();  // as the first paint sets them
    // Set before PictureSubjectNow is asked and before a window is made, as both go by this global
    // state.
    PictureWindow.ImageSubject = {0, '0', 0, 0, "LAMP"};
    subject_ = PictureSubjectNow();
    // The setting ends in a slash while pictures_ does not, which is why the tests add "/"
    // themselves when they build a path from pictures_.
    StartUp.PictureFolder = pictures_ + "/";
    fs::create_directories(pictures_);
    fs::create_directories(elsewhere_);
    // The picture window is a child of the main window's frame.
    frame_.reset(ui::Create<ui::TForm>(nullptr));
    frame_->SetFormStyle(ui::fsMDIForm);
    frame_->SetBounds(0, 0, 900, 700);
    ui::Application->SetMainForm(frame_.get());
    frame_->Show();
  }
  // The window is returned unshown, so a test can set things up before Show. It has to be
  // destroyed before frame_; a local of the test body is, because TearDown runs after the body has
  // ended.
  std::unique_ptr<TfrmImage> NewWindow() {
    return std::unique_ptr<TfrmImage>(ui::Create<TfrmImage>(frame_.get()));
  }
  // The settings are global and outlast the test, and the window's toggles change them, so they
  // are put back for whichever test runs next. The main form is cleared before the frame goes, or
  // Application would keep a pointer to a destroyed form.
  void TearDown() override {
    Settings.PictureWrapImages = false;
    Settings.PictureAutosize = false;
    ui::Application->SetMainForm(nullptr);
    frame_.reset();
    BooksetTest::TearDown();
  }

  // The subject's rows walked from picture 0 along IM0100 and from the
  // last along IM0090, as the files they name.
  std::vector<std::string> Walk(bool forward) {
    std::vector<std::string> files;
    // No picture 0 means the subject has no pictures. The empty list then equals the empty model.
    if (!LocatePicture(subject_, 0)) return files;
    zdb::TZDBTable& t = *DataMod->Images;
    // Row 0 is the control row and the first picture shown; its Previous holds the number of the
    // last picture. With pictures 0, 1, 2 in a row the backward walk starts at 2, and with picture
    // 0 alone it starts and ends at 0.
    int32_t at = forward ? 0 : rowfields::Int(t, images::Previous);
    // A bound for broken links: a chain that misses picture 0 ends here with a list too long to
    // match the model, instead of hanging the test.
    for (int guard = 0; guard < 1000; ++guard) {
      // ADD_FAILURE is used since an ASSERT cannot stand in a function that returns a value.
      if (!LocatePicture(subject_, at)) {
        ADD_FAILURE() << "no picture " << at;
        break;
      }
      files.push_back(rowfields::Text(t, images::FileName));
      // Backward, picture 0 belongs to the list and is taken before the walk stops. Forward, it
      // was taken first, so the walk stops as soon as Next leads back to 0.
      if (!forward && at == 0) break;
      at = rowfields::Int(t, forward ? images::Next : images::Previous);
      if (forward && at == 0) break;
    }
    return files;
  }
  // Counts the whole table, not one subject, so a row left behind outside the links shows up as a
  // difference from the model. The cursor ends past the last row, and callers must locate a
  // picture again before reading fields.
  int Rows() {
    int n = 0;
    zdb::TZDBTable& t = *DataMod->Images;
    for (t.First(); !t.Eof(); t.Next()) ++n;
    return n;
  }

  std::unique_ptr<ui::TForm> frame_;
  TPictureSubject subject_;
  // Built from the base class's folder_, which exists before these members are initialised. SetUp
  // creates the folders themselves.
  std::string pictures_ = folder_.File("Images");
  std::string elsewhere_ = folder_.File("Photos");
};

TEST_F(PicturesTest, RandomAdditionsAndRemovalsKeepASequenceThatWalksBothWays) {
  // The fixed seed, used with % and not with a library distribution, gives the same steps on each
  // run, so a failing step number can be found again.
  std::mt19937 random(20240615);
  std::vector<std::string> model;  // the files in display order
  size_t at = 0;                   // the current one's place in it
  TPicturePlace place;
  // The non-zero numbers that additions have made current, kept after removal so that a second use
  // of one is noticed.
  std::set<int32_t> given;
  int made = 0;
  for (int step = 0; step < 400; ++step) {
    SCOPED_TRACE(step);
    // 0 to 4 adds, 5 to 7 removes, 8 steps forward and 9 steps back. An empty subject gets an
    // addition whatever was drawn.
    const int op = static_cast<int>(random() % 10);
    if (model.empty() || op < 5) {
      const bool before = random() % 2 == 0;
      const std::string file = "f" + std::to_string(made++) + ".jpg";
      // The counter makes each file name unique, so comparing names is enough to tell which
      // picture stands where.
      ASSERT_TRUE(AddPictureRows(place, subject_, before, {file, false, file}));
      if (model.empty()) {
        model.push_back(file);
        at = 0;
      } else if (before) {
        // The new picture becomes the current one. With [a, b, c] and b current, adding before
        // gives [a, n, b, c] with the place still 1; adding after gives [a, b, n, c] with the
        // place 2.
        model.insert(model.begin() + static_cast<long>(at), file);
      } else {
        model.insert(model.begin() + static_cast<long>(at) + 1, file);
        ++at;
      }
      ASSERT_GE(place.Current, 0);
      // Number 0 is left out because row 0 holds whichever picture is first: an addition in front
      // of the first one makes 0 current again, and that is no reuse.
      if (place.Current != 0) {
        EXPECT_TRUE(given.insert(place.Current).second) << "reused";
      }
    } else if (op < 8) {
      const bool forward = random() % 2 == 0;
      const bool wrap = random() % 2 == 0;
      // The size before the removal, needed below to tell whether the removed picture had a
      // follower.
      const size_t n = model.size();
      ASSERT_TRUE(RemoveCurrentPicture(place, subject_, forward, wrap));
      model.erase(model.begin() + static_cast<long>(at));
      if (model.empty()) {
        EXPECT_EQ(place.Current, -1);
      } else if (at == 0) {
        // The first picture was removed. The new first one takes its place, except going backward
        // with wrap, which goes to the end: from [a, b, c] it leaves [b, c] with the place 1.
        at = forward || !wrap ? 0 : model.size() - 1;
      } else if (forward) {
        // After the erase the same index names the follower, if there was one. When the last of
        // three is removed (place 2), wrap leads to 0 and no wrap to the new last one, place 1.
        at = at + 1 < n ? at : (wrap ? 0 : at - 1);
      } else {
        at = at - 1;
      }
    } else {
      // A step along the sequence, as the window moves.
      if (model.empty()) continue;
      const bool forward = op == 8;
      if (forward && at + 1 < model.size())
        ++at;
      else if (!forward && at > 0)
        --at;
      else
        continue;
      // Moves by the neighbours that the previous call left in place, so a wrong Next or Prior
      // fails here or at the file name check below.
      ASSERT_TRUE(LocatePicture(subject_, forward ? place.Next : place.Prior));
      zdb::TZDBTable& t = *DataMod->Images;
      place.Current = rowfields::Int(t, images::Picture);
      place.Next = rowfields::Int(t, images::Next);
      // Row 0's Previous is the link to the last picture, not a neighbour before it, so the first
      // picture gets 0 as its Prior.
      place.Prior = place.Current == 0 ? 0 : rowfields::Int(t, images::Previous);
    }
    const std::vector<std::string> forward = Walk(true);
    std::vector<std::string> backward = Walk(false);
    std::reverse(backward.begin(), backward.end());
    // Fatal, because the checks that follow index the model and rely on the rows matching it.
    ASSERT_EQ(forward, model);
    ASSERT_EQ(backward, model);
    // With the last picture the control row goes too, so there are no counts left to read.
    if (model.empty()) {
      EXPECT_EQ(Rows(), 0);
      continue;
    }
    EXPECT_EQ(Rows(), static_cast<int>(model.size()));
    ASSERT_TRUE(LocatePicture(subject_, 0));
    zdb::TZDBTable& t = *DataMod->Images;
    EXPECT_EQ(rowfields::Int(t, images::NumberOfPictures),
              static_cast<int>(model.size()));                         // IM0200
    const int32_t nextNumber = rowfields::Int(t, images::NextNumber);  // IM0120
    // The next number to be given must lie above those already given, or a later addition would
    // reuse one.
    for (int32_t n : given) EXPECT_LT(n, nextNumber);
    EXPECT_EQ(place.Last, rowfields::Int(t, images::LastPicture));
    ASSERT_TRUE(LocatePicture(subject_, place.Current));
    // The walks above prove the order; this proves that the caller's place still points at the
    // picture the model calls current.
    EXPECT_EQ(rowfields::Text(t, images::FileName), model[at]);
  }
  // Guards the test itself: about half of the 400 steps should add, and far fewer would mean that
  // little was tried.
  EXPECT_GT(made, 100);
}

TEST_F(PicturesTest, AFirstPictureAndTheNumbersItGives) {
  TPicturePlace place;
  ASSERT_TRUE(AddPictureRows(place, subject_, false, {"a.jpg", false, "a.jpg"}));
  ASSERT_TRUE(LocatePicture(subject_, 0));
  zdb::TZDBTable& t = *DataMod->Images;
  EXPECT_EQ(rowfields::Int(t, images::NextNumber), 1);        // IM0120
  EXPECT_EQ(rowfields::Int(t, images::NumberOfPictures), 1);  // IM0200
  ASSERT_TRUE(AddPictureRows(place, subject_, false, {"b.jpg", false, "b.jpg"}));
  EXPECT_EQ(place.Current, 1);
  EXPECT_EQ(place.Last, 1);
  ASSERT_TRUE(AddPictureRows(place, subject_, false, {"c.jpg", false, "c.jpg"}));
  // c has number 2 and is the last. Without wrap its removal makes b current again, so d is added
  // after b and gets 3, not the freed 2.
  ASSERT_TRUE(RemoveCurrentPicture(place, subject_, true, false));
  ASSERT_TRUE(AddPictureRows(place, subject_, false, {"d.jpg", false, "d.jpg"}));
  EXPECT_EQ(place.Current, 3) << "numbers are never reused";
  // A removal counts itself in the bookset's row.
  EXPECT_EQ(Stored("SC1740"), "1");
  EXPECT_EQ(Stored("SC1820"), "True");
}

// A step that fails says so with its number and leaves the rows as they
// were: the control row refused by the database, the control row missing
// while a middle picture or the second one is removed.
TEST_F(PicturesTest, AFailedStepSaysWhichAndLeavesTheRowsAsTheyWere) {
  {
    // The first addition for a subject posts the control row, so refusing the post fails at that
    // very step.
    DataMod->Images->BeforePost = [](db::TDataSet*) { db::DatabaseError("the disk is full"); };
    TPicturePlace place;
    // The expected box is scripted before the call because the box is modal and has to be answered
    // while the call runs.
    ModalScript script;
    ExpectMsgBox(script, "Add of image control record FAILED [149]", "", msganswer::Ok);
    EXPECT_FALSE(AddPictureRows(place, subject_, false, {"a.jpg", false, "a.jpg"}));
    script.Verify();
    // Removed before the next block, whose own additions must be able to post.
    DataMod->Images->BeforePost = nullptr;
    EXPECT_EQ(place.Current, -1);
    EXPECT_FALSE(LocatePicture(subject_, 0));
  }
  struct Case {
    int32_t current;  // removed: its neighbours 1 and 3, or 0 and 2
    const char* box;
  };
  // Removing 2 relinks rows 1 and 3 and then needs the control row for its counts. Removing 1 has
  // the control row itself as its neighbour, so the failure comes at another step with another
  // message.
  const Case cases[] = {{2, "Error: Read of image control record FAILED [175]"},
                        {1, "Error: Read of control record has FAILED [172]"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.box);
    // Pictures 0 to 3, then the control row lost (a damaged file).
    TPicturePlace place;
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg", "d.jpg"})
      ASSERT_TRUE(AddPictureRows(place, subject_, false, {name, false, name}));
    ASSERT_TRUE(LocatePicture(subject_, 0));
    DataMod->Images->Delete();
    // The additions left the place on picture 3, so it is set by hand to what a window standing on
    // the case's picture would hold: for 2, the neighbours 1 and 3, with 3 as the last.
    place = {c.current, c.current - 1, c.current + 1, 0, 3};
    ModalScript script;
    ExpectMsgBox(script, c.box, "", msganswer::Ok);
    EXPECT_FALSE(RemoveCurrentPicture(place, subject_, true, false));
    script.Verify();
    // The links must read as before the attempt: 1 has 0 and 2, 2 has 1 and 3, 3 has 2 and 0. A
    // half-done relink would show here.
    for (int32_t n : {1, 2, 3}) {
      ASSERT_TRUE(LocatePicture(subject_, n)) << n;
      EXPECT_EQ(rowfields::Int(*DataMod->Images, images::Previous), n - 1) << n;
      EXPECT_EQ(rowfields::Int(*DataMod->Images, images::Next), n == 3 ? 0 : n + 1) << n;
    }
    // Clear the subject for the next case.
    zdb::TZDBTable& t = *DataMod->Images;
    // No Next in this loop: Delete moves the cursor to the following row, and a Next would skip
    // that one.
    for (t.First(); !t.Eof();) t.Delete();
  }
}

TEST_F(PicturesTest, TheWindowTellsWhyAPictureDoesNotShow) {
  WriteBytes(elsewhere_ + "/good.jpg", Jpeg(64, 32));
  std::vector<uint8_t> whole = Jpeg(64, 32);
  // Begins like a JPEG but breaks off after 200 bytes, whereas noise.jpg has no JPEG start at all.
  // Both must end in the same state.
  WriteBytes(elsewhere_ + "/cut.jpg", std::vector<uint8_t>(whole.begin(), whole.begin() + 200));
  WriteBytes(elsewhere_ + "/noise.jpg", std::vector<uint8_t>(300, 0x5A));
  // A small file whose header claims 60000 x 60000, which is 3.6 thousand million pixels. It has
  // to end as out of resources, not as a failed load.
  WriteBytes(elsewhere_ + "/huge.jpg", WithSize(Jpeg(64, 32), 60000, 60000));
  WriteBytes(elsewhere_ + "/drawing.wmf", std::vector<uint8_t>(64, 1));
  struct Case {
    const char* file;
    char state;
    const char* text;
  };
  const Case cases[] = {
      {"good.jpg", '0', ""},
      {"gone.jpg", '2', "Image missing for item..."},
      {"cut.jpg", '5', "Image load failed..."},
      {"noise.jpg", '5', "Image load failed..."},
      {"huge.jpg", '3', "Out of resources..."},
      {"drawing.wmf", '5', "Image load failed..."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // Closed in each round, so the addition has to open the table by itself.
    DataMod->Images->Close();
    TPicturePlace place;
    const std::string path = elsewhere_ + "/" + c.file;
    ASSERT_TRUE(AddPictureRows(place, subject_, false, {path, false, c.file}));
    {
      // The inner scope destroys the window before its picture's row is removed below.
      std::unique_ptr<TfrmImage> window = NewWindow();
      window->Show();
      EXPECT_EQ(window->PictureLoadState, c.state);
      EXPECT_EQ(window->lblText->Caption(), c.text);
      // A single picture is both the first and the last, so the caption carries both marks whether
      // or not it loads.
      EXPECT_EQ(window->Caption(), "Pictures [First][Last]");
      if (c.state == '0') {
        EXPECT_EQ(window->NaturalWidth, 64);
        EXPECT_EQ(window->NaturalHeight, 32);
      } else {
        // Nothing to print.
        ModalScript script;
        ExpectMsgBox(script, "There is no image displayed.", "", msganswer::Ok);
        window->PrintImage();
        script.Verify();
      }
    }
    // Empties the subject, so the next file is again picture 0 and the one a new window shows.
    ASSERT_TRUE(RemoveCurrentPicture(place, subject_, true, false));
  }
  // An item being added offers no picture commands.
  PictureWindow.ImageSubject.Scope = -1;
  std::unique_ptr<TfrmImage> window = NewWindow();
  window->Show();
  EXPECT_EQ(window->lblText->Caption(), "No images to display...");
  EXPECT_FALSE(window->mnuAdd[0]->Enabled());
  EXPECT_EQ(window->Place.Current, -1);
  // Escape in the zoom box closes the window and is no typing: no box.
  {
    ModalScript script;
    // The key goes to the focused control, so this sends Escape through the zoom box and not
    // straight to the form.
    window->cbxPercent->SetFocus();
    ui::testing::Keys(window.get()).Press(ui::VK_ESCAPE);
    script.Verify();
  }
  EXPECT_FALSE(PictureWindow.ImageWindowOpen);
}

TEST_F(PicturesTest, TheWindowWalksWrapsZoomsAndRemembers) {
  for (const char* name : {"one.jpg", "two.jpg", "three.jpg"})
    WriteBytes(elsewhere_ + "/" + name, Jpeg(40, 20));
  TPicturePlace place;
  for (const char* name : {"one.jpg", "two.jpg", "three.jpg"})
    ASSERT_TRUE(AddPictureRows(place, subject_, false, {elsewhere_ + "/" + name, false, name}));
  auto shown = [](TfrmImage& w) { return fs::path(w.PictureFile).filename().string(); };
  {
    std::unique_ptr<TfrmImage> w = NewWindow();
    w->Show();
    // A new window starts at the first picture, although the additions left the test's own place
    // on the third.
    EXPECT_EQ(shown(*w), "one.jpg");
    EXPECT_EQ(w->Caption(), "Pictures [First]");
    w->MovePrevious();
    EXPECT_EQ(shown(*w), "one.jpg") << "no wrap";
    w->MoveLast();
    EXPECT_EQ(shown(*w), "three.jpg");
    EXPECT_EQ(w->Caption(), "Pictures [Last]");
    w->MoveNext();
    EXPECT_EQ(shown(*w), "three.jpg") << "no wrap";
    w->ToggleWrap();
    w->MoveNext();
    EXPECT_EQ(shown(*w), "one.jpg");
    w->MovePrevious();
    EXPECT_EQ(shown(*w), "three.jpg");
    w->MoveFirst();
    w->MoveNext();
    EXPECT_EQ(shown(*w), "two.jpg");
    EXPECT_EQ(w->Caption(), "Pictures");
    // Letters are skipped in the zoom text; above 500 is 500.
    struct Zoom {
      const char* typed;
      int percent;
    };
    // 75 comes last on purpose: the panel width below and the reopened window both count on it.
    for (const Zoom& z : {Zoom{"12a5", 125}, Zoom{"900", 500}, Zoom{"75%", 75}}) {
      w->cbxPercent->SetText(z.typed);
      w->ApplyZoom();
      EXPECT_EQ(w->ZoomPercent, z.percent) << z.typed;
    }
    // Four pixels are added to the picture's width of 40 before the zoom: 0.75 * 44 = 33.
    EXPECT_EQ(w->pnlImage->Width(), static_cast<int>(0.75 * (40 + 4)));
    // Autosize is switched on first, so that the check below shows ResetToSmall switching it off.
    w->ToggleAutosize();
    w->ResetToSmall(TfrmImage::TSmallCorner::LowerRight);
    EXPECT_EQ(w->Width(), 348);
    EXPECT_EQ(w->Height(), 286);
    EXPECT_EQ(w->Left(), frame_->ClientWidth() - 348 - 4);
    EXPECT_EQ(w->Top(), frame_->ClientHeight() - 286 - 40);
    EXPECT_FALSE(Settings.PictureAutosize);
    w->ResetToSmall(TfrmImage::TSmallCorner::UpperLeft);
    EXPECT_EQ(w->Left(), 0);
    EXPECT_EQ(w->Top(), 0);
    w->ToggleAdjust();
    tallyo::test::Screenshot(w.get(), "pictures");
    w->Close();
  }
  // Reopened: the picture last shown, with its own zoom and Adjust.
  std::unique_ptr<TfrmImage> w = NewWindow();
  w->Show();
  EXPECT_EQ(shown(*w), "two.jpg");
  EXPECT_EQ(w->ZoomPercent, 75);
  EXPECT_TRUE(w->Adjust);
}

TEST_F(PicturesTest, TheAddDialogRefusesWhatCannotBeAPicture) {
  WriteBytes(elsewhere_ + "/cat.jpg", Jpeg(16, 16));
  // Three bytes that are no picture at all: these files are there to be refused for their
  // extension.
  WriteBytes(elsewhere_ + "/cat.gif", {1, 2, 3});
  WriteBytes(elsewhere_ + "/cat.jpeg", {1, 2, 3});
  WriteBytes(elsewhere_ + "/cat.GIF", {1, 2, 3});
  // One byte, yet the cases below accept this file: the dialog checks the name and the place, not
  // whether the content can be decoded.
  WriteBytes(pictures_ + "/taken.jpg", {9});
  std::unique_ptr<TfrmImage> window = NewWindow();
  window->Show();
  struct Case {
    std::string file;
    bool folderChoice;
    std::string newName;
    std::string line1;  // empty: accepted
    int mode;
  };
  // The mode is compared only for accepted files: 0 leaves the file where it is, 1 takes it into
  // the picture folder under the new name, and 2 and 3 are for a file already in that folder, with
  // the folder choice or the location choice checked.
  const Case cases[] = {
      {"", false, "", "Image file was not specified.", 0},
      {elsewhere_ + "/none.jpg", false, "", "IMAGE FILE DOES NOT EXIST.", 0},
      {elsewhere_ + "/cat.gif", false, "", "GIF files are not supported at this time.", 0},
      {elsewhere_ + "/cat.GIF", false, "", "GIF files are not supported at this time.", 0},
      {elsewhere_ + "/cat.jpeg", false, "", "The file extension is invalid.", 0},
      {elsewhere_ + "/cat.jpg", true, "cat.bmp", "File extension of NEW FILE NAME is incorrect.",
       1},
      {elsewhere_ + "/cat.jpg", true, "../cat.jpg",
       "The new image name must be a file name without a folder.", 1},
      {elsewhere_ + "/cat.jpg", true, "sub/cat.jpg",
       "The new image name must be a file name without a folder.", 1},
      {elsewhere_ + "/cat.jpg", true, "taken.jpg",
       "The image name already exists in the image folder.", 1},
      {elsewhere_ + "/cat.jpg", false, "", "", 0},
      {elsewhere_ + "/cat.jpg", true, "kitty.jpg", "", 1},
      {pictures_ + "/taken.jpg", true, "", "", 2},
      {pictures_ + "/taken.jpg", false, "", "", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file + " " + c.newName);
    // A new dialog for each case, so no text or choice is carried over from the one before.
    TfrmImageAdd dialog(nullptr, window.get());
    dialog.edtFile->SetText(c.file);
    dialog.rbtnImageFolder->SetChecked(c.folderChoice);
    dialog.rbtnImageLoc->SetChecked(!c.folderChoice);
    dialog.edtImage->SetText(c.newName);
    ModalScript script;
    // A box is scripted only where a refusal is expected, with its first line compared.
    if (!c.line1.empty())
      script.Form<TfrmMsgBoxDX>([&](TfrmMsgBoxDX& box) {
        EXPECT_EQ(box.Line1->Caption(), c.line1);
        return ui::mrOk;
      });
    EXPECT_EQ(dialog.ValidatePictureFile(), c.line1.empty());
    script.Verify();
    if (c.line1.empty()) {
      EXPECT_EQ(dialog.PictureStoreMode, c.mode);
    }
  }
  {
    TfrmImageAdd dialog(nullptr, window.get());
    dialog.edtFile->SetText(elsewhere_ + "/cat.jpg");
    dialog.rbtnImageFolder->SetChecked(true);
    dialog.edtImage->SetText("kitty.jpg");
    tallyo::test::Screenshot(&dialog, "picture_add");
    TfrmPrintImageSetup setup(nullptr);
    tallyo::test::Screenshot(&setup, "picture_print_setup");
  }
  // The extension is given with its dot, and its case does not matter.
  EXPECT_TRUE(IsPictureExtension(".Jpg"));
  EXPECT_FALSE(IsPictureExtension(".png"));
}

TEST_F(PicturesTest, TheDialogCopiesIntoThePictureFolderUnderItsNewName) {
  WriteBytes(elsewhere_ + "/cat.jpg", Jpeg(16, 16));
  std::unique_ptr<TfrmImage> window = NewWindow();
  window->Show();
  ModalScript script;
  // This handler runs while AddImage is showing the dialog, so it has to be registered first.
  script.Form<TfrmImageAdd>([&](TfrmImageAdd& d) {
    EXPECT_EQ(d.Caption(), "Add Image");
    d.edtFile->SetText(elsewhere_ + "/cat.jpg");
    // A real click, not SetChecked, since the field for the new name must appear in answer to it.
    Click(d.rbtnImageFolder);
    EXPECT_TRUE(d.edtImage->Visible());
    d.edtImage->SetText("kitty.jpg");
    Click(d.bbtnOkay);
    // mrNone leaves the closing of the dialog to the OK button clicked just before.
    return ui::mrNone;
  });
  window->AddImage();
  script.Verify();
  EXPECT_TRUE(fs::exists(pictures_ + "/kitty.jpg"));
  ASSERT_TRUE(LocatePicture(subject_, 0));
  zdb::TZDBTable& t = *DataMod->Images;
  // The row keeps the full path the picture came from beside its bare name in the picture folder.
  // The flag tells which one counts, and the window here opens the folder's copy.
  EXPECT_EQ(rowfields::Text(t, images::FileName), elsewhere_ + "/cat.jpg");
  EXPECT_EQ(rowfields::Text(t, images::FolderFileName), "kitty.jpg");
  EXPECT_TRUE(rowfields::Flag(t, images::InPictureFolder));
  EXPECT_EQ(window->PictureLoadState, '0');
  EXPECT_EQ(window->PictureFile, pictures_ + "/kitty.jpg");
  // The folder choice is remembered for the next dialog.
  EXPECT_EQ(Stored("SC1910").substr(4, 1), "T");
  // A stored folder name that would leave the picture folder names no file.
  PostRowEdit(t, [&] { rowfields::SetText(t, images::FolderFileName, "../secret.jpg"); });
  // Reads the row the cursor stands on, still picture 0 after the edit.
  EXPECT_EQ(PictureFileOfRow(), "");
}

// Placement is plain arithmetic on the sizes, so this test needs no bookset or window.
TEST(PicturePrint, PlacesThePictureByTypeAndMultiplier) {
  struct Case {
    bool pictureType, autoAdjust;
    int multiplier;
    ui::TRect area;
    bool stretch;
  };
  // The areas are left, top, right, bottom. Times 3 is centred on (360, 480), the middle of 720 x
  // 960, for both types. Times 9 would be 900 x 720, wider than either area. At natural size the
  // first type is centred in its own area instead: 429 to 509 has its middle at 469, as 200 to 738
  // has.
  const Case cases[] = {
      // 100 x 80 times 3: 300 x 240 centred on the band, for either type.
      {true, false, 3, {210, 360, 510, 600}, true},
      {false, false, 3, {210, 360, 510, 600}, true},
      // Times 9 it fits neither area: stretched into it.
      {true, false, 9, {2, 200, 719, 738}, true},
      {false, false, 9, {0, 0, 720, 960}, true},
      // Auto Adjust ignores the multiplier.
      {false, true, 9, {0, 0, 720, 960}, true},
      // Below 2: the natural size in the middle of the area.
      {true, false, 1, {310, 429, 410, 509}, false},
  };
  for (const Case& c : cases) {
    const TPrintPlacement p =
        PlacePrintedPicture(c.pictureType, c.autoAdjust, c.multiplier, 100, 80);
    EXPECT_EQ(p.Area, c.area) << c.pictureType << c.autoAdjust << c.multiplier;
    EXPECT_EQ(p.Stretch, c.stretch);
  }
}

TEST_F(PicturesTest, ThePrintedPageHoldsThePictureOrSaysItIsMissing) {
  WriteBytes(elsewhere_ + "/cat.jpg", Jpeg(100, 80));
  // The report is destroyed when the lambda returns; the prepared pages are held by a shared
  // pointer and outlive it.
  auto page = [](const std::string& file) {
    std::unique_ptr<report::TReport> rep = NewPicturePrint(file, false, false, 3);
    return rep->Prepare();
  };
  // gone.jpg is not written, so this page shows what a missing file prints. It is still one page
  // and not an empty report.
  std::shared_ptr<const report::TPageList> missing = page(elsewhere_ + "/gone.jpg");
  ASSERT_EQ(missing->Count(), 1);
  EXPECT_EQ(missing->TextOf("QRLabel1"), "IMAGE NOT FOUND");
  std::shared_ptr<const report::TPageList> shown = page(elsewhere_ + "/cat.jpg");
  ASSERT_EQ(shown->Count(), 1);
  EXPECT_EQ(shown->TextOf("QRLabel1"), "");
  bool drawn = false;
  // Looks for an item drawn by the image control, since an empty label alone would not prove that
  // the picture is on the page.
  for (const report::TDisplayItem& item : shown->Pages[0].Items)
    if (item.Control == "QRImage1") drawn = true;
  EXPECT_TRUE(drawn);
}

}  // namespace
}  // namespace app
