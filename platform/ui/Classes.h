// Components and string lists, as the forms layer names them. They live in
// the run-time library, so that the dataset layer's components (datasets,
// data sources, fields) and the forms' controls share one ownership and
// notification scheme: a form owns its tables and a grid hears when its
// data source goes.
#pragma once

#include "platform/rtl/Classes.h"
#include "platform/ui/Event.h"
#include "platform/ui/Types.h"

namespace ui {

using rtl::SplitLines;
using rtl::TComponent;
using rtl::TOperation;
using rtl::TStringList;
using rtl::TStrings;
using enum rtl::TOperation;

}  // namespace ui
