#pragma once
// The hubs that live for the whole run. Every scene that can be the first one calls ensureHubs();
// a second copy is never made.
namespace quorvel {
void ensureHubs();
}
