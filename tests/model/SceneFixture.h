#pragma once
// Scenes described in code and written as Assimp binary dumps (.assbin). They reach what no text
// format can: an unspecified tick rate (0), a channel on the root node, more than 100 bones.

#include <array>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <assimp/anim.h>
#include <assimp/matrix4x4.h>

#include "support/TestSupport.h"

namespace LmfTest {

struct FixtureBone {
    std::string name;
    aiMatrix4x4 offset;                              // identity unless set
    std::vector<std::pair<unsigned, float>> weights; // vertex id, weight
};

struct FixtureMesh {
    std::vector<aiVector3D> positions;
    std::vector<std::array<unsigned, 3>> triangles;
    std::vector<FixtureBone> bones;
};

struct FixtureNode {
    std::string name;
    aiMatrix4x4 transform;
    std::vector<unsigned> meshes;
    std::vector<FixtureNode> children;
};

struct FixtureChannel {
    std::string node;
    std::vector<aiVectorKey> positions;
    std::vector<aiQuatKey> rotations;
    std::vector<aiVectorKey> scalings;
};

struct FixtureAnimation {
    std::string name;
    double duration = 0.0;
    double ticksPerSecond = 0.0;
    std::vector<FixtureChannel> channels;
};

struct FixtureScene {
    FixtureNode root;
    std::vector<FixtureMesh> meshes;
    std::vector<FixtureAnimation> animations;
};

// Writes the scene to dir/name (an .assbin file) and returns the path.
std::filesystem::path WriteAssbin(const FixtureScene& scene, const TempDir& dir, const std::string& name);

aiMatrix4x4 Translation(float x, float y, float z);
aiMatrix4x4 Scaling(float s);
// Rotation about +Z by the given degrees.
aiQuaternion RotationZ(float degrees);

} // namespace LmfTest
