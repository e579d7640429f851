#pragma once
// How a text is set: DejaVu Sans or Sans Bold (fonts-dejavu-core), and the alignment of its
// lines. The interface's Text takes them; the text cache renders with them.
namespace engine {

enum class FontStyle { Regular, Bold };
enum class TextAlign { Left, Center, Right };

}  // namespace engine
