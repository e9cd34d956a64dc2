// Events of components, as the forms layer names them: the component core
// lives in the run-time library (the dataset layer shares it).
#pragma once

#include "platform/rtl/Event.h"

namespace ui {

using rtl::TEvent;
using rtl::TNotifyEvent;
using rtl::TObject;

}  // namespace ui
