// The four totals windows of a bookset: its grand totals, the number of
// entries of each list type, the totals of each item status, and the
// deletion statistics of the database's tables. Each shows the stored
// running totals of the bookset's System row through read-only data-aware
// edits (the roll-ups keep them); it computes only the volume and weight
// texts and the deletion statistics.
//
// The deletion statistics use the Books control row (bookset 0, book 0) as
// scratch: the window puts that row into edit state, writes the record
// totals into six of its fields so that the bound edits show them, and
// cancels the edit when it closes. Nothing of it is ever posted.
//
// Threads: the GUI thread only.
#pragma once

#include <cstdint>

#include "platform/ui/Buttons.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "schema/Schema.h"

namespace app {

using ui::AnsiString;

// Which totals window: the bookset's, the list types', the statuses' or
// the deletion statistics.
enum class TTotalsKind : char {
  Bookset = 'B',
  ListTypes = 'L',
  Statuses = 'S',
  Deletions = 'D',
};

struct TTotalsRequest {
  TTotalsKind Which = TTotalsKind::Bookset;
  int32_t BooksetNo = 0;
};

// What the four windows share: the frame, Close and Help, the keys, and the
// bookset's System row found when the window shows.
class TTotalsWindow : public ui::TForm {
 public:
  int32_t BooksetNo = 0;  // set by the caller

  ui::TGroupBox* gbxTotals;
  ui::TBitBtn* cmdClose;
  ui::TBitBtn* cmdHelp;

 protected:
  // `notFound` is the message when the bookset's row is missing.
  TTotalsWindow(ui::TComponent* owner, const AnsiString& caption, int helpContext, int left,
                int top, AnsiString notFound);

  // Sizes the window and puts Close and Help centred at `buttonTop`.
  void LayOut(int clientWidth, int clientHeight, int buttonTop);
  // Widens the window when its caption (a long bookset title) needs more
  // than its layout's width, its contents kept in the middle.
  void FitCaption();
  // A read-only edit in the frame, bound to `field` of `source`, with its
  // label to the left.
  ui::TDBEdit* Bound(db::TDataSource* source, const schema::FieldSpec& field,
                     const AnsiString& caption, int labelLeft, int editLeft, int top,
                     int width = 110);
  // A label whose "&" is a character of its text.
  ui::TLabel* Text(ui::TWinControl* parent, const AnsiString& caption, int left, int top);

  // After the row was found; false closes the window.
  virtual bool ShowTotals() { return true; }

 private:
  void FormShow();

  int left_, top_;
  AnsiString notFound_;
  int laidOutWidth_ = 0;  // the client width LayOut gave
  int shift_ = 0;         // how far FitCaption moved the contents right
};

class TfrmItemTotals : public TTotalsWindow {
 public:
  explicit TfrmItemTotals(ui::TComponent* owner);

  ui::TDBEdit* edtItems;
  ui::TDBEdit* edtValue;
  ui::TDBEdit* edtPaid;
  ui::TDBEdit* edtReplacement;
  ui::TLabel* lblVolume;
  ui::TLabel* lblWeight;

 protected:
  bool ShowTotals() override;
};

class TfrmListTypes : public TTotalsWindow {
 public:
  explicit TfrmListTypes(ui::TComponent* owner);

  // In the order of the window's rows: boxes, categories, claims,
  // conditions, entities, places, policies, rooms, warranties, zones.
  ui::TDBEdit* edtCounts[10];

 protected:
  bool ShowTotals() override;
};

class TfrmStatusTotals : public TTotalsWindow {
 public:
  explicit TfrmStatusTotals(ui::TComponent* owner);

  // Claims, gifts, lost, recycled, to sell, sold, stolen, trash.
  ui::TDBEdit* edtAmounts[8];
  ui::TDBEdit* edtCounts[8];
};

class TfrmDeletions : public TTotalsWindow {
 public:
  explicit TfrmDeletions(ui::TComponent* owner);
  ~TfrmDeletions() override;

  // Addresses, books, image pointers, items, item pointers, list types.
  ui::TDBEdit* edtRecords[6];
  ui::TDBEdit* edtDeletions[6];
  ui::TLabel* lblPercent[6];

 protected:
  bool ShowTotals() override;

 private:
  void FormClose();
  bool editing_ = false;
};

// The percentage text of the deletion statistics: "0.0%" for a total of 0
// or less, else deletions x 100 / total with four significant digits and
// one decimal.
AnsiString DeletionPercent(int32_t deletions, int32_t total);

// Creates the window of `request`, sets its bookset, shows it modally and
// frees it.
void ShowTotalsWindow(const TTotalsRequest& request);

}  // namespace app
