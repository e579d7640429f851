#pragma once
// The authoring tool that invents symmetric challenge layouts and appends them, one line each,
// to "TamselLevelsV3.txt" in the layout format that LayoutParser reads. Nothing in the game calls
// it; tools/levelgen runs it from the command line.
//
// A layout is a few pucks drawn at random in one quarter of the board and mirrored through the
// origin into other quarters. Within every list of points the written types alternate 1, 0, 1, ...
// (the generator calls 1 white and 0 black; the game reads 1 as black), so a mirrored puck has the
// type of the puck it copies.
//
// Random draws come from the engine::Random handed in: whole numbers exclude the upper end, so a
// draw "from 1 to 3, both included" is range(1, 4); decimal numbers may yield either end.
#include <cstdint>
#include <glm/vec2.hpp>
#include <string>
#include <vector>

#include "engine/core/random.h"

namespace quorvel {

class LevelGenerator {
  public:
    // Outer corners of the four quarters; quarter 1 is negative x, positive z, then clockwise.
    static inline const glm::vec2 Q1_Min_Vector2{-2.75f, 2.07f};
    static inline const glm::vec2 Q2_Min_Vector2{1.911f, 2.07f};
    static inline const glm::vec2 Q3_Min_Vector2{1.911f, -2.58f};
    static inline const glm::vec2 Q4_Min_Vector2{-2.75f, -2.58f};
    // Largest inner margin drawn per puck.
    static constexpr float NOT_CENTER_POINT = 0.8f;
    // Type written for the second, fourth, ... point of a list.
    static constexpr int TYPE_BLACK_COIN = 0;
    // Type written for the first, third, ... point of a list.
    static constexpr int TYPE_WHITE_COIN = 1;
    static constexpr const char* FILE_NAME_TO_SAVE = "TamselLevelsV3.txt";
    // Height written into every entry (the game ignores it).
    static constexpr float ENTRY_HEIGHT = 3.6f;
    // The seed from which the shipped layout resource is made (scripts/make_levels.sh).
    static constexpr std::uint64_t SHIPPED_LAYOUT_SEED = 20190811;

    // A puck put on the board by showSelectedLayout (the generator's colours: first point white).
    struct ShownPuck {
        glm::vec2 place{0.0f};  // (x, z)
        float height = ENTRY_HEIGHT;
        bool white = true;
    };

    explicit LevelGenerator(engine::Random& random) : random_(random) {}

    int Quad_ToDraw = 1;
    int Coin_Count = 1;
    bool Quad_ReflectAll = false;
    bool Quad_ReflectDiagnal = false;
    bool Quad_ReflectVertical = false;
    bool Quad_RelfectHorizontal = false;

    std::vector<glm::vec2> mainQuadList;
    std::vector<glm::vec2> reflective_1_QuadList;
    std::vector<glm::vec2> reflective_2_QuadList;
    std::vector<glm::vec2> reflective_3_QuadList;
    std::vector<glm::vec2> reflective_4_QuadList;
    std::vector<ShownPuck> layoutList;
    // Every line made so far, in order; never cleared, so each Save writes them all again.
    std::vector<std::string> challengeRowData;

    // Draws Coin_Count points into mainQuadList, then mirrors by the first flag set of
    // all, diagonal, vertical, horizontal.
    void generatePositions();
    void copyReflectAll();
    void copyReflectDiagnol();
    void copyReflectVertical();
    void copyReflectHorizontal();
    void clearLayout();
    // The five lists as one layout line, appended to challengeRowData when not empty.
    void saveToMainList();
    // Appends every line of challengeRowData to getPath(), creating the file when missing.
    // Returns false (with a log line) when the file cannot be written.
    bool Save();
    // The data folder followed directly by FILE_NAME_TO_SAVE.
    static std::string getPath();
    // The folder getPath() starts with; include the trailing separator.
    static void setDataFolder(std::string folder);

    // The series: 2203, 60, 200 and 300 lines, each followed by Save().
    bool generateTamselLevels();
    bool generate1000LevelsAuto();
    bool generate1000LevelsAuto_v2();
    bool generate300LevelsAuto();

    // Fills layoutList with one puck per point of the five lists, in list order main, 1, 2, 3, 4;
    // within each list white, black, white, ...
    void showSelectedLayout();

    // A number as the layout text writes it: up to seven significant digits, a point as the
    // separator, never an exponent, no trailing zeros, and "0" for both zeros.
    static std::string formatNumber(float value);

  private:
    std::vector<glm::vec2>& reflectiveList(int quarter);
    // Copies every point of mainQuadList, (sx * x, sz * z), into quarter `target`'s list.
    void copyInto(int target, float sx, float sz);
    void makeLines(int count);
    void setMirror(bool all, bool diagonal, bool vertical, bool horizontal);
    // The 195-line random stage shared by generate1000LevelsAuto_v2 and generate300LevelsAuto.
    void randomMixedLine();
    bool touchOutputFile();

    engine::Random& random_;
};

}  // namespace quorvel
