// Fixtures shared by the dataset layer's tests.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/db/DataSet.h"
#include "platform/db/FieldClasses.h"
#include "tests/common/MemDataSet.h"

namespace dbtest {

// A small table like the application's: ID (key, the order), NAME, VALUE
// (currency), WHEN (date) and NOTES (memo); rows "Item 1" .. "Item n" with
// IDs 10, 20, ... and values 1.50, 3.00, ...
inline std::unique_ptr<MemDataSet> MakeItems(int rows, bool open = true) {
  auto ds = std::make_unique<MemDataSet>();
  ds->SetName("Items");
  ds->AddColumn("ID", ftInteger, 0, true);
  ds->AddColumn("NAME", ftString, 12);
  ds->AddColumn("VALUE", ftCurrency);
  ds->AddColumn("WHEN", ftDate);
  ds->AddColumn("NOTES", ftMemo);
  ds->SetOrderBy("ID");
  for (int i = 1; i <= rows; ++i)
    ds->AppendRow({rtl::Variant(int32_t{i * 10}), rtl::Variant("Item " + std::to_string(i)),
                   rtl::Variant::FromCurrency(i * 15000), rtl::Variant::FromDateTime(45000 + i),
                   rtl::Null()});
  if (open) ds->Open();
  return ds;
}

// The message of the exception that `f` raises, or "" when it raises none.
template <class E = std::exception>
std::string ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const E& e) {
    return e.what();
  }
  return {};
}

// The IDs of the rows the dataset shows, from the first on (the position is
// left at the end).
inline std::string Ids(TDataSet& ds) {
  std::string s;
  for (ds.First(); !ds.Eof(); ds.Next()) {
    if (!s.empty()) s += ' ';
    s += ds.FieldByName("ID")->AsString();
  }
  return s;
}

}  // namespace dbtest
