/*
 * Prints one item on a page: its fields, an optional picture and its notes. The constructor builds
 * the bands and hooks the handlers, and each run then goes through them in order.
 * QuickRep1BeforePrint puts the design's layout back, PageHeaderBand1BeforePrint copies the
 * request into members and lays out the variant, and DetailBand1BeforePrint finds the item and
 * fills the fields and the picture. The detail works from those members, so the header has to be
 * set up first.
 */
#include "app/reports/ReportItems36.h"

#include "app/datamodel/DataMod.h"
#include "app/datamodel/DateTexts.h"
#include "app/datamodel/RowFields.h"
#include "app/main/MainState.h"
#include "app/reports/ItemBlock.h"
#include "app/reports/ReportPicture.h"
#include "platform/report/TextMetrics.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/DateText.h"
#include "schema/ItemsFields.h"
#include "schema/ReportsFields.h"

namespace app {

namespace {

namespace it = schema::items;
namespace rt = schema::reports;

constexpr int kHeaderHeight = 63;
constexpr int kDesignHeight = 192;
constexpr int kChildHeight = 654;
// The picture box of the form's design, and of the layouts with a picture.
constexpr ui::TRect kDesignPicture{440, 72, 440 + 65, 72 + 57};
// 200 by 150 at 6, 7: the box ends at 157 down, inside the 177 and 243 high bands of the two
// picture layouts.
constexpr ui::TRect kLayoutPicture{6, 7, 6 + 200, 7 + 150};

}  // namespace

TfrmReportItems36::TfrmReportItems36(ui::TComponent* owner)
    : TItemTemplate(owner, "frmReportItems36") {
  using namespace report;
  QuickRep->SetName("QuickRep1");
  QuickRep->SetReportTitle("Detail For A Single Item");
  QuickRep->BeforePrint = [this](ui::TObject*, bool&) { QuickRep1BeforePrint(); };
  PageHeaderBand1->SetHeight(kHeaderHeight);
  PageHeaderBand1->BeforePrint = [this](ui::TObject*, bool&) { PageHeaderBand1BeforePrint(); };
  // The header's date and time come from the data module's request.
  MyDate->OnPrint = {};
  MyTime->OnPrint = {};
  QRTitle1->SetCaption("Detail For A Single Item");
  QRTitle1->Font()->SetSize(14);
  QRTitle2->SetTop(30);
  QRTitle2->Font()->SetSize(11);
  QRTitle2->Font()->SetStyle({});
  QRTitle2->OnPrint = [this](ui::TObject*, ui::AnsiString& v) { v = LineText(rt::Group3); };
  QRTitle3->SetEnabled(false);

  DetailBand1 = NewBand(rbDetail, "DetailBand1", kDesignHeight);
  DetailBand1->BeforePrint = [this](ui::TObject*, bool&) { DetailBand1BeforePrint(); };
  // ShowPicture only turns this label on; without this it would still print with a later item that
  // has a picture.
  DetailBand1->AfterPrint = [this](ui::TObject*, bool) { QRNoImage->SetEnabled(false); };
  QRImage1 = new TReportImage(this, DetailBand1);
  QRImage1->SetName("QRImage1");
  QRImage1->SetCenter(true);
  Fields = std::make_unique<TDetailFields>(
      *this, DetailBand1, TDetailFields::TWords{"Replace Cost:", "Acq_How:", "in.", 604});
  QRNoImage = NewLabel(DetailBand1, "QRNoImage", 0, 0, "No Image Exists", true);
  // As high as its line, so that centring the label centres its text.
  QRNoImage->SetHeight(report::LineHeight(*QRNoImage->Font()));

  ChildBand1 = new TReportChildBand(this, QuickRep, DetailBand1);
  ChildBand1->SetName("ChildBand1");
  ChildBand1->SetHeight(kChildHeight);
  ChildBand1->SetKeepWithParent(true);
  lblNotes = NewLabel(ChildBand1, "lblNotes", 6, 4, "Notes:", true);
  QRNotes = new TReportDBMemo(this, ChildBand1);
  QRNotes->SetName("QRNotes");
  // 22 + 628 = 650, which leaves 4 free at the foot of the 654 high band.
  QRNotes->SetBounds(6, 22, 708, kChildHeight - 26);
  QRNotes->SetDataField(std::string(it::Notes.Name));
  // The form starts out in the design's layout. The call stands last because it touches the band,
  // the fields, the picture and the notes made above.
  QuickRep1BeforePrint();
}

// Undoes whatever the previous run's variant changed. Heavy detail without a picture depends on
// it, since the header's set-up has no branch for that layout.
void TfrmReportItems36::QuickRep1BeforePrint() {
  DetailBand1->SetHeight(kDesignHeight);
  Fields->LayOut(TDetailLevel::HeavyDetail);
  ReportType->SetCaption("Heavy Detail w/o Image");
  QRImage1->SetEnabled(false);
  QRImage1->Picture()->Clear();
  QRImage1->SetStretch(true);
  QRImage1->SetBounds(kDesignPicture.Left, kDesignPicture.Top, kDesignPicture.Width(),
                      kDesignPicture.Height());
  QRNoImage->SetEnabled(false);
  QRNotes->SetEnabled(true);
}

void TfrmReportItems36::PageHeaderBand1BeforePrint() {
  // The header prints on each page but the set-up is due once a run; clearing the flag keeps later
  // pages from repeating it.
  if (!SetupPending) return;
  SetupPending = false;
  // 1. The pictures are files in the program's picture folder.
  pictureFolder_ = StartUp.PictureFolder;
  // 2. The request.
  const TDataMod& dm = *DataMod;
  bookset_ = dm.ReportBookset;
  variant_ = dm.ReportVariant;
  withPicture_ = dm.ReportPrimaryImage;
  dayFirst_ = dm.ReportDayFirst;
  dashDates_ = dm.ReportDashDates;
  QRImage1->SetEnabled(withPicture_);
  // 3. Today.
  const rtl::TDateTime now = rtl::CurrentClock().Now();
  MyDate->SetCaption(FormatDateByFlags(dayFirst_, dashDates_, now));
  MyTime->SetCaption(rtl::FormatDateTime("hh:mm am/pm", now));
  // 4. The layout of the variant: the design is heavy detail without the
  //    picture.
  QRNotes->SetDataSet(DataMod->Items);
  auto picture = [&] {
    QRImage1->SetBounds(kLayoutPicture.Left, kLayoutPicture.Top, kLayoutPicture.Width(),
                        kLayoutPicture.Height());
  };
  if (variant_ == 1) {
    Fields->LayOut(withPicture_ ? TDetailLevel::LightDetailImage : TDetailLevel::LightDetail);
    if (withPicture_) picture();
    DetailBand1->SetHeight(withPicture_ ? 177 : 92);
    ReportType->SetCaption(withPicture_ ? "Light Detail w/Image" : "Light Detail w/o Image");
  } else if (variant_ == 2 && withPicture_) {
    Fields->LayOut(TDetailLevel::HeavyDetailImage);
    picture();
    DetailBand1->SetHeight(243);
    ReportType->SetCaption("Heavy Detail w/Image");
  }
}

void TfrmReportItems36::DetailBand1BeforePrint() {
  // 1. Nothing of an earlier item.
  QRImage1->Picture()->Clear();
  Fields->Clear();
  // 2. The item by its key; the notes print from the row Items stands on.
  zdb::TZDBTable& items = *DataMod->Items;
  TDataMod::OpenOnFirstUse(items, it::PrimaryIndex);
  // Items belongs to the data module, so its index is put back after the lookup, found or not. The
  // fields and the notes are read after the switch, which relies on the row found staying current.
  const std::string index = items.IndexName();
  items.SetIndexName(it::ByItemAllIndex);
  const std::string key = LineText(rt::Group3);
  const bool found = items.LocateKey({bookset_, key});
  items.SetIndexName(index);
  // 3. Not found: the name as typed; the notes would be another item's.
  QRNotes->SetEnabled(found);
  if (!found) {
    Fields->QRItemName->SetCaption(LineText(rt::Text3));
    Fields->QRDescription->SetCaption("*** ERROR: ITEM NOT FOUND ***");
  } else {
    // 4., 6. The fields of the variant.
    const bool heavy = variant_ != 1;
    // The block's status and claim are replaced before Fill reads it, so an invalid status prints
    // this report's own wording. Any variant other than 1 is filled as heavy.
    TItemBlock block = ItemBlockOf(items, heavy, dayFirst_, dashDates_);
    block.Status = StatusWord(rowfields::Letter(items, it::Status), "*** Invalid Status ***");
    block.Claim = ItemClaimAmount(items);
    Fields->Fill(block, LineText(rt::Text1), heavy);
  }
  // 5. The picture, or where it would be, that there is none.
  if (withPicture_) ShowPicture(key);
}

// Loads the item's picture into QRImage1, which the caller has cleared. Only NoRow brings up the
// label, centred on the box as this run laid it out: in the 200 wide box at 6, a label 90 wide
// goes to 6 + (200 - 90) / 2 = 61.
void TfrmReportItems36::ShowPicture(const std::string& itemKey) {
  if (LoadItemPicture(bookset_, 0, itemKey, pictureFolder_, *QRImage1->Picture()) !=
      TItemPicture::NoRow)
    return;
  QRNoImage->SetEnabled(true);
  QRNoImage->SetLeft(QRImage1->Left() + (QRImage1->Width() - QRNoImage->Width()) / 2);
  QRNoImage->SetTop(QRImage1->Top() + (QRImage1->Height() - QRNoImage->Height()) / 2);
}

}  // namespace app
