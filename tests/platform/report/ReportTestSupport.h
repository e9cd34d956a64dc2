// Fixtures shared by the report layer's tests: a small item table in
// memory and a builder of reports with named bands.
#pragma once

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/report/Report.h"
#include "platform/report/Testing.h"
#include "platform/report/TextMetrics.h"
#include "tests/common/MemDataSet.h"

namespace reporttest {

using namespace report;

// Rows of a small item table, GRP1, GRP2, NAME, VALUE (currency), QTY
// (integer), NOTES (memo). `groups` holds one word a row, "a" or "a.x"
// (GRP1, and GRP2 after the dot); row i (from 1) is named "R<i>", is worth
// i x 1.25 and counts i.
inline std::unique_ptr<dbtest::MemDataSet> MakeRows(const std::string& groups) {
  auto ds = std::make_unique<dbtest::MemDataSet>();
  ds->SetName("Items");
  ds->AddColumn("GRP1", db::ftString, 10);
  ds->AddColumn("GRP2", db::ftString, 10);
  ds->AddColumn("NAME", db::ftString, 20);
  ds->AddColumn("VALUE", db::ftCurrency);
  ds->AddColumn("QTY", db::ftInteger);
  ds->AddColumn("NOTES", db::ftMemo);
  std::istringstream words(groups);
  std::string word;
  for (int i = 1; words >> word; ++i) {
    size_t dot = word.find('.');
    std::string g1 = word.substr(0, dot);
    std::string g2 = dot == std::string::npos ? "" : word.substr(dot + 1);
    std::string name = "R";  // (appended: g++ 12 warns wrongly about "R" + to_string)
    name += std::to_string(i);
    ds->AppendRow({rtl::Variant(g1), rtl::Variant(g2), rtl::Variant(name),
                   rtl::Variant::FromCurrency(i * 12500), rtl::Variant(int32_t{i}), rtl::Null()});
  }
  ds->Open();
  return ds;
}

// A report whose bands and controls are owned by one component, built in
// the order the calls come (which is the order of turns and printing).
class ReportBuilder {
 public:
  ReportBuilder() : owner_(std::make_unique<ui::TComponent>(nullptr)) {
    report = new TReport(owner_.get());
    report->SetName("Report");
  }

  TReportBand* Band(TBandType type, const std::string& name, int height) {
    auto* band = new TReportBand(owner_.get(), report, type);
    return Named(band, name, height);
  }
  // A group header on `expression` and its footer.
  TReportGroup* Group(const std::string& name, const std::string& expression, int height,
                      const std::string& footerName, int footerHeight) {
    auto* group = Named(new TReportGroup(owner_.get(), report), name, height);
    group->SetExpression(expression);
    group->SetFooterBand(Band(rbGroupFooter, footerName, footerHeight));
    return group;
  }
  TReportChildBand* Child(TReportBand* parent, const std::string& name, int height,
                          bool keep = false) {
    auto* child = Named(new TReportChildBand(owner_.get(), report, parent), name, height);
    child->SetKeepWithParent(keep);
    return child;
  }
  template <class T>
  T* Control(TReportBand* band, const std::string& name, int left, int top) {
    auto* control = new T(owner_.get(), band);
    control->SetName(name);
    control->SetLeft(left);
    control->SetTop(top);
    return control;
  }
  TReportLabel* Label(TReportBand* band, const std::string& name, int left, int top,
                      const std::string& caption) {
    auto* label = Control<TReportLabel>(band, name, left, top);
    label->SetCaption(caption);
    return label;
  }

  TReport* report;

 private:
  template <class B>
  B* Named(B* band, const std::string& name, int height) {
    band->SetName(name);
    band->SetHeight(height);
    return band;
  }
  std::unique_ptr<ui::TComponent> owner_;
};

// The current row's NAME, for handlers that record where they ran.
inline std::string NameOf(db::TDataSet* ds) {
  return ds ? ds->FieldByName("NAME")->AsString() : std::string();
}

inline std::string Join(const std::vector<std::string>& words) {
  std::string s;
  for (const std::string& w : words) s += (s.empty() ? "" : " ") + w;
  return s;
}

// The texts on a page, top to bottom, each "Control=text" (for short
// golden dumps of small fixtures).
inline std::string Dump(const TPage& page) {
  std::string s;
  for (const TDisplayItem& item : page.Items)
    if (item.Kind == ikText) {
      if (!s.empty()) s += " | ";
      s += item.Control + "=" + item.Text;
    }
  return s;
}

// A folder of its own below the temporary folder, removed at the end.
class TempFolder {
 public:
  explicit TempFolder(const std::string& name)
      : path_(std::filesystem::temp_directory_path() /
              ("tallyo-report-" + name + "-" + std::to_string(getpid()))) {
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  std::string File(const std::string& name) const { return (path_ / name).string(); }
  std::string Path() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

// A file beside the test program (in the build folder), where pictures of
// pages are left for a person to look at, whatever the working folder.
inline std::string BuildFile(const std::string& name) {
  return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / name).string();
}

// The text of a PDF file as pdftotext (poppler-utils) reads it, laid out
// as on the page; "" when the tool fails.
inline std::string PdfText(const std::string& file) {
  int out[2];
  if (pipe(out) != 0) return {};
  pid_t child = fork();
  if (child == 0) {
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    close(out[1]);
    execlp("pdftotext", "pdftotext", "-layout", file.c_str(), "-", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(out[1]);
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
    text.append(buffer, static_cast<size_t>(n));
  close(out[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? text : std::string();
}

// Whether `text` holds `part`.
inline bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

}  // namespace reporttest
