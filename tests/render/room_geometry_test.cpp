// The room's emitters, linked against a recorder instead of OpenGL, against
// the room's tables: the exact call stream of each (with every loop's values
// written out here), the quad and block counts, and the single-precision loop
// rules that decide how many tiles there are.
#include "render/room_geometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/gl_recorder.h"

namespace {

using recorder::Call;
using recorder::Kind;

std::vector<Call> Record(void (*emit)()) {
  recorder::Clear();
  emit();
  return recorder::Calls();
}

// The values each tile loop's single-precision counter takes, worked out by
// hand from the room's rules (hexadecimal where rounding has moved them off
// the decimal value): the counter is rounded to float after every step, and
// compared, widened, with a bound that may be a double.
const std::vector<float> kZ2 = {-10, -8, -6, -4, -2, 0, 2, 4, 6, 8};
const std::vector<float> kZ5 = {-10, -5, 0, 5};
const std::vector<float> kXFloor = {-1.0f, -0.5f, 0.0f, 0.5f, 1.0f};
// -1.2 by 0.1 while below the double 1.2: 24 values, the last about 1.1000001.
const std::vector<float> kYLeft = {
    -0x1.333334p+0f, -0x1.19999ap+0f, -0x1p+0f,        -0x1.ccccccp-1f, -0x1.999998p-1f,
    -0x1.666664p-1f, -0x1.33333p-1f,  -0x1.fffffap-2f, -0x1.999994p-2f, -0x1.33332ep-2f,
    -0x1.99999p-3f,  -0x1.999986p-4f, 0x1.4p-24f,      0x1.9999aep-4f,  0x1.9999a4p-3f,
    0x1.333338p-2f,  0x1.99999ep-2f,  0x1.000002p-1f,  0x1.333336p-1f,  0x1.66666ap-1f,
    0x1.99999ep-1f,  0x1.ccccd2p-1f,  0x1.000002p+0f,  0x1.19999cp+0f};
// The same start while below -0.4: the first 8 of those.
const std::vector<float> kYLow = {-0x1.333334p+0f, -0x1.19999ap+0f, -0x1p+0f,
                                  -0x1.ccccccp-1f, -0x1.999998p-1f, -0x1.666664p-1f,
                                  -0x1.33333p-1f,  -0x1.fffffap-2f};
// 0.8 by 0.1: the fifth value is the float 1.2 (1.2000000477), above the
// double 1.2, so the loop stops after four.
const std::vector<float> kYHigh = {0.8f, 0x1.cccccep-1f, 1.0f, 1.1f};
// -0.4 by 0.1 while below 0.8: 12 values.
const std::vector<float> kYMid = {-0x1.99999ap-2f, -0x1.333334p-2f, -0x1.99999cp-3f,
                                  -0x1.99999ep-4f, -0x1p-26f,       0x1.999996p-4f,
                                  0x1.999998p-3f,  0x1.333332p-2f,  0x1.999998p-2f,
                                  0x1.fffffep-2f,  0x1.333332p-1f,  0x1.666666p-1f};
// 1.1 by the double 0.05 while at most 1.15: twice (the third, about 1.2, is
// past 1.15).
const std::vector<float> kXLedge = {1.1f, 0x1.266666p+0f};

// The expected stream, built from the room's tables: a block is one
// glBegin(GL_QUADS)/glEnd pair; faces on a loop send their normal once per z
// step, then one quad of four (texture coordinate, vertex) corners per value
// of the loop across the face.
class Stream {
 public:
  void Begin() { calls_.push_back({Kind::kBegin, GL_QUADS, 0, 0, 0}); }
  void End() { calls_.push_back({Kind::kEnd, 0, 0, 0, 0}); }
  void Normal(const float (&n)[3]) { calls_.push_back({Kind::kNormal, 0, n[0], n[1], n[2]}); }
  void Corner(float s, float t, float x, float y, float z) {
    calls_.push_back({Kind::kTexCoord, 0, s, t, 0});
    calls_.push_back({Kind::kVertex, 0, x, y, z});
  }
  const std::vector<Call>& calls() const { return calls_; }

 private:
  std::vector<Call> calls_;
};

enum class Face {
  kCeiling,     // loop Z5; the corners below
  kFloor,       // loops Z2, X-floor
  kBackWall,    // one quad, no loop
  kVertical,    // a strip on the plane x = plane, 0.1 high, texture extent `extent`
  kHorizontal,  // a strip on the plane y = plane, 0.05 wide, spanning z to z + depth
};

struct BlockTable {
  void (*emit)();
  Face face;
  float plane;
  const std::vector<float>* across;  // the loop inside the z loop
  float normal[3];
  float extent;  // vertical strips: texture extent; horizontal: depth d
};

// Every block of the room, in the order the emitters send them.
const BlockTable kBlocks[] = {
    {EmitCeiling, Face::kCeiling, 1.2f, nullptr, {0, -1, 0}, 0},
    {EmitFloor, Face::kFloor, -1.2f, &kXFloor, {0, 1, 0}, 0},
    {EmitBackWall, Face::kBackWall, -10, nullptr, {0, 0, 1}, 0},
    {EmitLeftWall, Face::kVertical, -1, &kYLeft, {1, 0, 0}, 1},
    {EmitLowerLedge, Face::kVertical, 1.1f, &kYLow, {-1, 0, 0}, 5},
    {EmitLowerLedge, Face::kVertical, 1.2f, &kYLow, {-1, 0, 0}, 1},
    {EmitLowerLedge, Face::kHorizontal, -0.4f, &kXLedge, {0, 1, 0}, 2},
    {EmitLowerLedge, Face::kHorizontal, -1.2f, &kXLedge, {0, 1, 0}, 2},
    {EmitUpperLedge, Face::kVertical, 1.1f, &kYHigh, {-1, 0, 0}, 1},
    {EmitUpperLedge, Face::kVertical, 1.2f, &kYHigh, {-1, 0, 0}, 1},
    {EmitUpperLedge, Face::kHorizontal, 0.8f, &kXLedge, {0, 1, 0}, -2},
    {EmitUpperLedge, Face::kHorizontal, 1.2f, &kXLedge, {0, 1, 0}, -2},
    {EmitRightPanel, Face::kVertical, 1.2f, &kYMid, {1, 0, 0}, 1},
};

// A counter plus an offset, rounded to single precision as a vertex is.
float Plus(float counter, double offset) {
  return static_cast<float>(counter + offset);
}

void AddBlock(Stream& e, const BlockTable& b) {
  e.Begin();
  if (b.face == Face::kBackWall) {
    e.Normal(b.normal);
    e.Corner(1, 1, 1.2f, 1.2f, -10);
    e.Corner(1, 0, 1.2f, -1.2f, -10);
    e.Corner(0, 0, -1, -1.2f, -10);
    e.Corner(0, 1, -1, 1.2f, -10);
  }
  if (b.face == Face::kCeiling) {
    for (float z : kZ5) {
      e.Normal(b.normal);
      e.Corner(1, 0, 1.2f, 1.2f, z + 5);
      e.Corner(1, 1, 1.2f, 1.2f, z);
      e.Corner(0, 1, -1, 1.2f, z);
      e.Corner(0, 0, -1, 1.2f, z + 5);
    }
  }
  if (b.across != nullptr) {
    for (float z : kZ2) {
      e.Normal(b.normal);
      for (float v : *b.across) {
        const float s = b.extent;
        const float h = b.plane;
        switch (b.face) {
          case Face::kFloor:
            e.Corner(1, 0, Plus(v, 0.5f), h, z + 2);
            e.Corner(1, 1, Plus(v, 0.5f), h, z);
            e.Corner(0, 1, v, h, z);
            e.Corner(0, 0, v, h, z + 2);
            break;
          case Face::kVertical:
            e.Corner(s, 0, h, v, z + 2);
            e.Corner(s, s, h, Plus(v, 0.1f), z + 2);
            e.Corner(0, s, h, Plus(v, 0.1f), z);
            e.Corner(0, 0, h, v, z);
            break;
          case Face::kHorizontal:
            e.Corner(1, 0, Plus(v, 0.05), h, z + b.extent);
            e.Corner(1, 1, Plus(v, 0.05), h, z);
            e.Corner(0, 1, v, h, z);
            e.Corner(0, 0, v, h, z + b.extent);
            break;
          default:
            break;
        }
      }
    }
  }
  e.End();
}

std::vector<Call> Expected(void (*emit)()) {
  Stream e;
  for (const BlockTable& b : kBlocks) {
    if (b.emit == emit) AddBlock(e, b);
  }
  return e.calls();
}

struct EmitterCase {
  const char* name;
  void (*emit)();
  int quads;
  int blocks;
};

const EmitterCase kEmitters[] = {
    {"EmitCeiling", EmitCeiling, 4, 1},         {"EmitFloor", EmitFloor, 50, 1},
    {"EmitBackWall", EmitBackWall, 1, 1},       {"EmitLeftWall", EmitLeftWall, 240, 1},
    {"EmitLowerLedge", EmitLowerLedge, 200, 4}, {"EmitUpperLedge", EmitUpperLedge, 120, 4},
    {"EmitRightPanel", EmitRightPanel, 120, 1},
};

int Count(const std::vector<Call>& calls, Kind kind) {
  return static_cast<int>(
      std::count_if(calls.begin(), calls.end(), [kind](const Call& c) { return c.kind == kind; }));
}

// The vertices of one block (between a glBegin and its glEnd), by block.
std::vector<std::vector<Call>> VerticesByBlock(const std::vector<Call>& calls) {
  std::vector<std::vector<Call>> blocks;
  for (const Call& c : calls) {
    if (c.kind == Kind::kBegin) blocks.emplace_back();
    if (c.kind == Kind::kVertex) blocks.back().push_back(c);
  }
  return blocks;
}

TEST(RoomGeometry, EachEmitterSendsItsTableExactly) {
  for (const EmitterCase& c : kEmitters) {
    SCOPED_TRACE(c.name);
    const std::vector<Call> actual = Record(c.emit);
    const std::vector<Call> expected = Expected(c.emit);
    const std::size_t common = std::min(actual.size(), expected.size());
    const std::size_t mismatch =
        std::mismatch(actual.begin(), actual.begin() + static_cast<std::ptrdiff_t>(common),
                      expected.begin())
            .first -
        actual.begin();
    ASSERT_EQ(mismatch, common) << "first difference at call " << mismatch << ": got "
                                << actual[mismatch] << ", expected " << expected[mismatch];
    EXPECT_EQ(actual.size(), expected.size());
  }
}

TEST(RoomGeometry, QuadsAndBlocksPerEmitter) {
  int total = 0;
  for (const EmitterCase& c : kEmitters) {
    SCOPED_TRACE(c.name);
    const std::vector<Call> calls = Record(c.emit);
    EXPECT_EQ(Count(calls, Kind::kVertex), 4 * c.quads);
    EXPECT_EQ(Count(calls, Kind::kTexCoord), 4 * c.quads);
    EXPECT_EQ(Count(calls, Kind::kBegin), c.blocks);
    EXPECT_EQ(Count(calls, Kind::kEnd), c.blocks);
    // Blocks open and close in turn, all of quads, nothing outside them.
    bool open = false;
    for (const Call& call : calls) {
      if (call.kind == Kind::kBegin) {
        EXPECT_FALSE(open);
        EXPECT_EQ(call.mode, static_cast<GLenum>(GL_QUADS));
        open = true;
      } else if (call.kind == Kind::kEnd) {
        EXPECT_TRUE(open);
        open = false;
      } else {
        EXPECT_TRUE(open) << call << " outside glBegin/glEnd";
      }
    }
    total += c.quads;
  }
  EXPECT_EQ(total, 735);
}

// The value a loop's counter has at each quad of a block's first z step
// (the quads whose corner stands at the first quad's z): the coordinate
// `axis` of the quad's corner `corner`, (c, y, z) or (x, h, z).
std::vector<float> AcrossValues(const std::vector<Call>& vertices, int corner, int axis) {
  std::vector<float> values;
  const auto at = static_cast<std::size_t>(corner);
  for (std::size_t q = 0; q * 4 + 3 < vertices.size(); ++q) {
    const Call& v = vertices[q * 4 + at];
    if (v.z != vertices[at].z) break;
    values.push_back(axis == 0 ? v.x : v.y);
  }
  return values;
}

// One block of an emitter (its glBegin/glEnd pairs counted from 0).
struct BlockRef {
  const char* name;
  void (*emit)();
  int block;
};

// The normals one block (between a glBegin and its glEnd) sends.
std::vector<Call> NormalsInBlock(const std::vector<Call>& calls, int block) {
  std::vector<Call> normals;
  int seen = -1;
  for (const Call& call : calls) {
    if (call.kind == Kind::kBegin) ++seen;
    if (call.kind == Kind::kNormal && seen == block) normals.push_back(call);
  }
  return normals;
}

// The loops' edge cases, read from what the emitters send: how many z steps
// and how many tiles across each loop makes, and the counters' values where
// single precision decides them.
TEST(RoomGeometry, SinglePrecisionCountersFixTheTileCounts) {
  struct LoopCase {
    BlockRef where;
    int zSteps;
    std::size_t across;
    int corner;  // which corner holds the counter
    int axis;    // 0 x, 1 y
  };
  const LoopCase loops[] = {
      {{"Z5 (ceiling)", EmitCeiling, 0}, 4, 1, 3, 0},
      {{"X-floor", EmitFloor, 0}, 10, 5, 2, 0},
      {{"Y-left", EmitLeftWall, 0}, 10, 24, 3, 1},
      {{"Y-low", EmitLowerLedge, 0}, 10, 8, 3, 1},
      {{"X-ledge (lower)", EmitLowerLedge, 2}, 10, 2, 2, 0},
      {{"Y-high", EmitUpperLedge, 0}, 10, 4, 3, 1},
      {{"X-ledge (upper)", EmitUpperLedge, 3}, 10, 2, 2, 0},
      {{"Y-mid", EmitRightPanel, 0}, 10, 12, 3, 1},
  };
  for (const LoopCase& c : loops) {
    SCOPED_TRACE(c.where.name);
    const std::vector<Call> calls = Record(c.where.emit);
    const std::vector<Call> vertices =
        VerticesByBlock(calls)[static_cast<std::size_t>(c.where.block)];
    EXPECT_EQ(NormalsInBlock(calls, c.where.block).size(), static_cast<std::size_t>(c.zSteps))
        << "z steps";
    EXPECT_EQ(vertices.size(), static_cast<std::size_t>(c.zSteps) * c.across * 4) << "tiles";
  }

  // Y-high stops when its counter reaches the float 1.2 (1.2000000477),
  // above the double 1.2.
  EXPECT_EQ(AcrossValues(VerticesByBlock(Record(EmitUpperLedge))[0], 3, 1),
            (std::vector<float>{0.8f, 0x1.cccccep-1f, 1.0f, 1.1f}));
  // The ledge loops run twice: 1.1 and 1.15; the third value, about 1.2, is
  // past 1.15.
  EXPECT_EQ(AcrossValues(VerticesByBlock(Record(EmitLowerLedge))[2], 2, 0),
            (std::vector<float>{1.1f, 0x1.266666p+0f}));
  EXPECT_EQ(AcrossValues(VerticesByBlock(Record(EmitFloor))[0], 2, 0),
            (std::vector<float>{-1.0f, -0.5f, 0.0f, 0.5f, 1.0f}));

  // The left wall's last strip runs from about 1.1000001 to 1.2000002, just
  // above the ceiling plane.
  const std::vector<std::vector<Call>> left = VerticesByBlock(Record(EmitLeftWall));
  const Call& lastTop = left[0][left[0].size() - 3];
  const Call& lastBottom = left[0].back();
  EXPECT_FLOAT_EQ(lastBottom.y, 1.1000001f);
  EXPECT_EQ(lastBottom.y, 0x1.19999cp+0f);
  EXPECT_EQ(lastTop.y, 0x1.333336p+0f);  // 1.20000017
  EXPECT_GT(lastTop.y, 1.2f);

  // The floor's last column spans 1.0 to 1.5.
  const std::vector<Call> floor = VerticesByBlock(Record(EmitFloor))[0];
  EXPECT_EQ(floor[floor.size() - 2].x, 1.0f);
  EXPECT_EQ(floor[floor.size() - 4].x, 1.5f);

  // Each ledge's horizontal faces are two strips wide per z step.
  const std::vector<std::vector<Call>> lower = VerticesByBlock(Record(EmitLowerLedge));
  EXPECT_EQ(lower[2].size(), 10u * 2u * 4u);
  EXPECT_EQ(lower[3].size(), 10u * 2u * 4u);
}

struct Box {
  float min[3];
  float max[3];
};

Box BoundsOf(const std::vector<Call>& vertices) {
  Box box{{1e9f, 1e9f, 1e9f}, {-1e9f, -1e9f, -1e9f}};
  for (const Call& v : vertices) {
    const float p[3] = {v.x, v.y, v.z};
    for (int i = 0; i < 3; ++i) {
      box.min[i] = std::min(box.min[i], p[i]);
      box.max[i] = std::max(box.max[i], p[i]);
    }
  }
  return box;
}

// Where each block lies in the room, with the normal it carries: the shape
// of the room without the tile-by-tile detail.
TEST(RoomGeometry, BlocksLieWhereTheRoomPutsThem) {
  struct BlockCase {
    BlockRef where;
    Box box;
    float normal[3];
  };
  const float top = 0x1.333336p+0f;  // the left wall's last strip overshoots 1.2
  const BlockCase cases[] = {
      {{"ceiling", EmitCeiling, 0}, {{-1, 1.2f, -10}, {1.2f, 1.2f, 10}}, {0, -1, 0}},
      {{"floor", EmitFloor, 0}, {{-1, -1.2f, -10}, {1.5f, -1.2f, 10}}, {0, 1, 0}},
      {{"back wall", EmitBackWall, 0}, {{-1, -1.2f, -10}, {1.2f, 1.2f, -10}}, {0, 0, 1}},
      {{"left wall", EmitLeftWall, 0}, {{-1, -1.2f, -10}, {-1, top, 10}}, {1, 0, 0}},
      {{"lower ledge front", EmitLowerLedge, 0},
       {{1.1f, -1.2f, -10}, {1.1f, -0.4f, 10}},
       {-1, 0, 0}},
      {{"lower ledge back", EmitLowerLedge, 1},
       {{1.2f, -1.2f, -10}, {1.2f, -0.4f, 10}},
       {-1, 0, 0}},
      {{"lower ledge top", EmitLowerLedge, 2}, {{1.1f, -0.4f, -10}, {1.2f, -0.4f, 10}}, {0, 1, 0}},
      {{"lower ledge bottom", EmitLowerLedge, 3},
       {{1.1f, -1.2f, -10}, {1.2f, -1.2f, 10}},
       {0, 1, 0}},
      {{"upper ledge front", EmitUpperLedge, 0}, {{1.1f, 0.8f, -10}, {1.1f, 1.2f, 10}}, {-1, 0, 0}},
      {{"upper ledge back", EmitUpperLedge, 1}, {{1.2f, 0.8f, -10}, {1.2f, 1.2f, 10}}, {-1, 0, 0}},
      {{"upper ledge bottom", EmitUpperLedge, 2}, {{1.1f, 0.8f, -12}, {1.2f, 0.8f, 8}}, {0, 1, 0}},
      {{"upper ledge top", EmitUpperLedge, 3}, {{1.1f, 1.2f, -12}, {1.2f, 1.2f, 8}}, {0, 1, 0}},
      {{"right panel", EmitRightPanel, 0}, {{1.2f, -0.4f, -10}, {1.2f, 0.8f, 10}}, {1, 0, 0}},
  };
  for (const BlockCase& c : cases) {
    SCOPED_TRACE(c.where.name);
    const std::vector<Call> calls = Record(c.where.emit);
    const Box box = BoundsOf(VerticesByBlock(calls)[static_cast<std::size_t>(c.where.block)]);
    for (int i = 0; i < 3; ++i) {
      // Within a rounding step: strip tops land a few ulps off the planes.
      EXPECT_NEAR(box.min[i], c.box.min[i], 1e-6) << "axis " << i;
      EXPECT_NEAR(box.max[i], c.box.max[i], 1e-6) << "axis " << i;
    }
    for (const Call& normal : NormalsInBlock(calls, c.where.block)) {
      EXPECT_EQ(normal.x, c.normal[0]);
      EXPECT_EQ(normal.y, c.normal[1]);
      EXPECT_EQ(normal.z, c.normal[2]);
    }
  }
}

}  // namespace
