// Drawing generated pages: one routine for the preview, the printer and
// PDF files, so that all three show what the generator measured.
//
// Text is drawn glyph by glyph in the Liberation Sans face of its style,
// at the em size and at the x positions of the advance tables
// (TextMetrics.h), without hinting or kerning. Pictures are drawn at no
// more than 200 dots per inch of their printed size.
#pragma once

#include <string>

#include "platform/report/PageList.h"

class QPainter;

namespace report {

// Paints `page` on a painter whose unit is 1/96 inch of the page (a
// painter on another resolution is scaled first). The page's white ground
// is the device's own.
void Render(const TPage& page, QPainter& painter);

// Writes the page as a PNG picture of `zoom` pixels per unit (1: 96 per
// inch); true when written.
bool SavePng(const TPage& page, const std::string& fileName, double zoom = 1.0);

// Writes the pages as a PDF file of Letter pages with the fonts embedded,
// synced to the disk; raises EFCreateError when the file cannot be
// created and rtl::EWriteError when it cannot be written whole (a full
// disk), removing the partial file.
void WritePdf(const TPageList& pages, const std::string& fileName, const AnsiString& title);

}  // namespace report
