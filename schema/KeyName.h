// Key names: the upper-case twin under which a name typed by the user is
// stored and looked up (BK0010, SR0040, IT0020 and the copies of item
// names in XR0050, XH0030, IM0045 and CV0030). Only the
// letters "a" to "z" are raised; every other byte, accented letters
// included, stays as it is, so that the application and the verifier form
// the same key from the same name whatever the collation does.
#pragma once

#include <string>
#include <string_view>

namespace schema {

std::string KeyName(std::string_view name);
// Whether `key` is KeyName(typed), compared without making the key.
bool IsKeyNameOf(std::string_view key, std::string_view typed);

}  // namespace schema
