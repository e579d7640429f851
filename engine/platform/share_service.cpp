/*
 * Copies shared text to the system clipboard through SDL and answers with one of two fixed lines,
 * depending on whether the copy worked.
 */
#include "engine/platform/share_service.h"

#include <SDL.h>

#include "engine/core/log.h"

namespace engine {

std::string ClipboardShare::shareText(std::string_view text, std::string_view /*subject*/,
                                      std::string_view /*chooserTitle*/) {
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        // A string_view need not end in a zero byte, so a string copy supplies the terminated text
        // SDL expects.
        if (SDL_SetClipboardText(std::string(text).c_str()) == 0) {
            log::info("share: copied ", text.size(), " characters to the clipboard");
            return kCopiedMessage;
        }
        log::warn("share: clipboard refused the text (", SDL_GetError(), ")");
        return kUnavailableMessage;
    }
    log::info("share: no clipboard without a window; text was: ", text);
    return kUnavailableMessage;
}

}  // namespace engine
