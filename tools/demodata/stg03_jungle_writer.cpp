#include "tools/demodata/stg03_jungle_writer.h"

#include <iterator>

namespace demodata {

std::vector<SetRow> Stage03JungleRowsAppended(std::vector<SetRow> rows) {
    const SetRow jungle[] = {
        // A dragonfly on a track of radius 30, straight 40, speed 1.5.
        {kStage03RowDfly, {0, 0, 0}, {100.0f, 40.0f, 90.0f}, {30.0f, 40.0f, 1.5f}},
        // A swarm of twelve dragonflies in a box of 40 x 15 x 40.
        {kStage03RowKazani, {0x0B, 0, 0}, {200.0f, 45.0f, -130.0f}, {40.0f, 15.0f, 40.0f}},
        // Two signs, the second twice as tall, and the decorative tree.
        {kStage03RowYaji, {0, 0x4000, 0}, {150.0f, 0.0f, 75.0f}, {0.0f, 0.0f, 0.0f}},
        {kStage03RowYaji2, {0, 0, 0}, {260.0f, 30.0f, 80.0f}, {0.0f, 1.0f, 0.0f}},
        {kStage03RowTest, {0, 0, 0}, {340.0f, 30.0f, -90.0f}, {0.0f, 0.0f, 0.0f}},
        // One of each enemy kind along the square's far edge, behind the start.
        {kStage03RowEKumi, {0, 0, 0}, {-90.0f, 20.0f, -90.0f}, {0.0f, 0.0f, 0.0f}},
        {kStage03RowEEmi, {0, 0, 0}, {-90.0f, 0.0f, -54.0f}, {0.0f, 0.0f, 0.0f}},
        {kStage03RowEAi, {0, 0, 0}, {-90.0f, 0.0f, -18.0f}, {0.0f, 0.0f, 0.0f}},
        {kStage03RowPlok, {0, 0, 0}, {-90.0f, 0.0f, 18.0f}, {0.0f, 0.0f, 0.0f}},
        {kStage03RowEPath, {0, 0, 0}, {-90.0f, 20.0f, 54.0f}, {0.0f, 0.0f, 0.0f}},
        {kStage03RowEGold, {0, 0, 0}, {-90.0f, 0.0f, 90.0f}, {0.0f, 0.0f, 0.0f}},
    };
    rows.insert(rows.end(), std::begin(jungle), std::end(jungle));
    return rows;
}

} // namespace demodata
