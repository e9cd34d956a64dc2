#include "engine/storage/ZDBPageCipher.h"

namespace zdb {

// No cipher yet: encrypted databases are refused until one is supplied here.
const TZDBPageCipher* DefaultPageCipher() {
  return nullptr;
}

}  // namespace zdb
