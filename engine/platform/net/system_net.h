#pragma once
// The transport of the build: on the desktop libcurl and libwebsockets (desktop_net.cpp), in the
// browser an UnreachableNet for now (web_net.cpp). Platform::desktop installs it; tests of the
// live server make one of their own.
#include <memory>

#include "engine/platform/main_thread_queue.h"
#include "engine/platform/net/net_service.h"

namespace engine {

std::unique_ptr<NetService> makeSystemNet(MainThreadQueue& queue);

}  // namespace engine
