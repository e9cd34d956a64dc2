// The item import's tests: the editor's inventory with the job services,
// a CSV file written beside the data folder, and an item looked up by
// name.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/datamodel/DataMod.h"
#include "app/jobs/JobServices.h"
#include "schema/ItemsFields.h"
#include "schema/KeyName.h"
#include "tests/app/items/EditorFixture.h"

namespace apptest {

class ImportTest : public EditorTest {
 protected:
  ImportTest() { app::AddJobServices(); }

  // The bytes as a file beside the data folder; its path.
  std::string File(const std::string& bytes, const std::string& name = "in.csv") const {
    const std::string path = (std::filesystem::path(data_).parent_path() / name).string();
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  // Items on the row of the item of that name; false when there is none.
  static bool FindItem(const std::string& name) {
    zdb::TZDBTable& items = *app::DataMod->Items;
    app::TDataMod::OpenOnFirstUse(items, schema::items::ByItemAllIndex);
    return items.LocateKey({0, schema::KeyName(name)});
  }

  static std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

}  // namespace apptest
