/*
 * Shows a message, then hides it by timer.
 */
#include "game/links/short_toast.h"

#include "engine/core/object.h"
#include "engine/ui/text.h"

namespace quorvel {

void ShortToast::show(const std::string& text) {
    if (message) message->text = text;
    if (view) view->setActive(true);
    // A hide pending from an earlier toast would cut this one short.
    cancelInvoke(&ShortToast::hide);
    invoke(&ShortToast::hide, kSeconds);
}

void ShortToast::hide() {
    if (view) view->setActive(false);
}

}  // namespace quorvel
