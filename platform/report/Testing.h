// Checking reports without a display or printer.
//
// While the forms layer is in test mode (ui::testing), every generation's
// pages are kept, Print() and the preview's Print button record the pages
// they would print instead of printing, and Preview() shows the preview
// form modally, which the running ui::testing::ModalScript answers (it may
// press the form's Print button). The output sink (Report.h) sends both to
// numbered PDF files instead.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/report/PageList.h"

namespace report::testing {

using TPages = std::shared_ptr<const TPageList>;

// Every generation's pages, oldest first.
const std::vector<TPages>& Runs();
// What went to the printer, one page list per print job.
const std::vector<TPages>& Printed();
// The PDF files written to the output sink, in order.
const std::vector<std::string>& SinkFiles();
// Forgets all of the above and the folder the last PDF was saved in; sink
// files are numbered from 1 again.
void Reset();

// The band turns of a generation, in order: the names of the bands that
// printed, those of suppressed bands in parentheses, separated by blanks
// ("PH CH G1 D (D) F1 S").
std::string EventLog(const TPageList& pages);

namespace detail {
// The folder the preview's Save as PDF starts in next (empty: the user's
// documents folder); the preview keeps it.
std::string& LastPdfFolder();
void AddRun(TPages pages);
void AddPrinted(TPages pages);
// The next sink file's name in `folder` (and it is remembered).
std::string NextSinkFile(const std::string& folder);
}  // namespace detail

}  // namespace report::testing
