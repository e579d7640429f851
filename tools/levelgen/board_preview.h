#pragma once
// A small self-contained rasteriser for layout previews: the board square with its frame,
// printed baselines, pockets and the pucks as discs, seen from above with player 1 at the bottom.
#include <string>
#include <vector>

namespace quorvel::levelgen {

enum class PreviewPuck { Black, White, Queen };

struct PreviewPiece {
    float x = 0.0f;
    float z = 0.0f;
    PreviewPuck kind = PreviewPuck::Black;
};

// Writes a size x size PNG to `path`. Returns false with a message in `error` when it fails.
bool writeBoardPreview(const std::vector<PreviewPiece>& pieces, int size, const std::string& path,
                       std::string& error);

}  // namespace quorvel::levelgen
