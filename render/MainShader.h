/*
 * The vertex stage poses each vertex, places it in the world and hands position, normal and
 * texture coordinates to the fragment stage, which sums the light there. PickPass links the vertex
 * stage with a different fragment stage, so a change to it also moves what a click hits. Renderer
 * finds the uniforms by name, so a renamed uniform must be renamed there too.
 */
#pragma once
// GLSL of the main scene program: skinning, sun, ambient and up to four point lights.

namespace Lmf {

// Bone slots holding -1 are skipped, and a vertex with no used slot keeps its imported position
// and normal. Weights are applied as given, without being normalised to a sum of 1. The inverse
// transpose keeps normals perpendicular under uneven scale: with scale (2, 1, 1), normal (1, 1, 0)
// becomes (0.5, 1, 0), and the fragment stage restores its length.
inline constexpr const char* kMainVertexSource = R"(
    #version 330 core
    layout (location = 0) in vec3 aPos;
    layout (location = 1) in vec3 aNormal;
    layout (location = 2) in vec2 aTexCoords;
    layout (location = 3) in ivec4 aBoneIds;
    layout (location = 4) in vec4 aWeights;

    const int MAX_BONES = 100;
    const int MAX_BONE_INFLUENCE = 4;

    uniform mat4 u_ViewProjection;
    uniform mat4 u_Transform;
    uniform mat4 u_FinalBonesMatrices[MAX_BONES];
    uniform int u_HasAnimation;

    out vec3 v_Pos;
    out vec3 v_Normal;
    out vec2 v_TexCoords;
    // The pick pass links this stage with its own fragment stage and must cover the same pixels.
    invariant gl_Position;

    void main()
    {
        vec4 position = vec4(aPos, 1.0);
        vec3 normal = aNormal;
        if (u_HasAnimation == 1) {
            vec4 skinnedPosition = vec4(0.0);
            vec3 skinnedNormal = vec3(0.0);
            bool influenced = false;
            for (int i = 0; i < MAX_BONE_INFLUENCE; i++) {
                int id = aBoneIds[i];
                if (id == -1)
                    continue;
                if (id >= MAX_BONES) {
                    // An id past the palette leaves the position as imported.
                    skinnedPosition = vec4(aPos, 1.0);
                    break;
                }
                skinnedPosition += u_FinalBonesMatrices[id] * vec4(aPos, 1.0) * aWeights[i];
                skinnedNormal += mat3(u_FinalBonesMatrices[id]) * aNormal * aWeights[i];
                influenced = true;
            }
            if (influenced) {
                position = skinnedPosition;
                normal = skinnedNormal;
            }
        }
        v_Pos = vec3(u_Transform * position);
        v_Normal = transpose(inverse(mat3(u_Transform))) * normal;
        v_TexCoords = aTexCoords;
        gl_Position = u_ViewProjection * vec4(v_Pos, 1.0);
    }
)";

// Point light fades with the square of the remaining distance: at d = 5 with radius 10, falloff is
// 0.5 and att 0.25. A radius of 0 fails the d < radius test, so it never divides by zero. The
// array size 4 must match kMaxPointLights, which caps the uploaded count. u_SunDir is the way the
// sunlight travels, hence the negation, and alpha is always 1.
inline constexpr const char* kMainFragmentSource = R"(
    #version 330 core
    struct PointLight {
        vec3 position;
        vec3 color;
        float intensity;
        float radius;
    };

    in vec3 v_Pos;
    in vec3 v_Normal;
    in vec2 v_TexCoords;

    uniform vec3 u_Color;
    uniform sampler2D u_Texture;
    uniform int u_HasTexture;
    uniform vec3 u_SunDir;
    uniform vec3 u_SunColor;
    uniform float u_AmbientStrength;
    uniform int u_PointLightCount;
    uniform PointLight u_PointLights[4];

    out vec4 FragColor;

    void main()
    {
        vec3 n = normalize(v_Normal);
        vec3 ambient = u_AmbientStrength * vec3(1.0);
        vec3 diffuse = max(dot(n, normalize(-u_SunDir)), 0.0) * u_SunColor;

        vec3 pointSum = vec3(0.0);
        for (int i = 0; i < u_PointLightCount; i++) {
            float d = distance(v_Pos, u_PointLights[i].position);
            if (d < u_PointLights[i].radius) {
                vec3 l = normalize(u_PointLights[i].position - v_Pos);
                float falloff = 1.0 - d / u_PointLights[i].radius;
                float att = clamp(falloff * falloff, 0.0, 1.0);
                pointSum += max(dot(n, l), 0.0) * u_PointLights[i].color * u_PointLights[i].intensity * att;
            }
        }

        vec4 base = vec4(u_Color, 1.0);
        if (u_HasTexture == 1)
            base = texture(u_Texture, v_TexCoords) * vec4(u_Color, 1.0);
        FragColor = vec4((ambient + diffuse + pointSum) * base.rgb, 1.0);
    }
)";

} // namespace Lmf
