#pragma once

#include "SkyglassWidgetExtension/data/network/NetworkClient.h"
#include "SkyglassWidgetExtension/presentation/state/WidgetAction.h"
#include "SkyglassWidgetExtension/presentation/state/WidgetState.h"
#include "platform/reactive/AnyScheduler.h"
#include "platform/reactive/Reducer.h"

namespace widget {

struct WidgetEnvironment {
    NetworkClient networkClient;
    pf::AnyScheduler mainQueue;
};

using WidgetReducer = pf::Reducer<WidgetState, WidgetAction, WidgetEnvironment>;

// The forecast feature pulled back along `weather`, then the root body: a selection asks for a
// token and the place's forecast; every good answer makes new widget data.
const WidgetReducer& widgetReducer();

}  // namespace widget
