/*
 * Holds the GLSL for the lit scene draw and for a draw that leaves only depth. The vertex stage
 * picks placement and colour from uniforms or instance attributes, skins the vertex if asked, and
 * hands world position and normal to the fragment stage, which lights them. Other programs link
 * the same vertex stage with their own fragment stage, so a change to it reaches them too. Its
 * uniform names are looked up as strings by PoseUniforms and Renderer, and its instance locations
 * must match the constants InstanceBatches uses, so each must be changed on both sides together.
 */
#pragma once
// GLSL of the main scene program: skinning, instancing, sun with its optional shadow, ambient and
// up to four point lights.

namespace Lmf {

// The texture unit of the fragment stage's shadow sampler. A program linked from it must set
// u_ShadowMap to this unit before its first draw: left on unit 0 beside u_Texture, a sampler of
// another kind, GL refuses every draw, shadows or not.
inline constexpr int kShadowMapUnit = 1;

// Skinning sums each bone's result times its weight: bones moving a vertex by 4 and 0 along x with
// weights 0.75 and 0.25 move it by 3. Weights are used as given, so they must add up to 1 or the
// vertex is pulled towards or away from the model's origin. An id of -1 marks an empty slot, and a
// vertex with no bone keeps its imported place. The inverse transpose keeps normals upright on
// unevenly scaled surfaces: a scale of (2, 1, 1) turns (1, 1, 0) into (0.5, 1, 0). The instance
// matrix fills locations 5 to 8, hence the colour at 9.
inline constexpr const char* kMainVertexSource = R"(
    #version 330 core
    layout (location = 0) in vec3 aPos;
    layout (location = 1) in vec3 aNormal;
    layout (location = 2) in vec2 aTexCoords;
    layout (location = 3) in ivec4 aBoneIds;
    layout (location = 4) in vec4 aWeights;
    // Read only when u_Instanced is 1 (InstanceBatches sets them up).
    layout (location = 5) in mat4 aInstanceTransform;
    layout (location = 9) in vec3 aInstanceColor;

    const int MAX_BONES = 100;
    const int MAX_BONE_INFLUENCE = 4;

    uniform mat4 u_ViewProjection;
    uniform mat4 u_Transform;
    uniform mat4 u_FinalBonesMatrices[MAX_BONES];
    uniform int u_HasAnimation;
    uniform int u_Instanced;
    uniform vec3 u_Color;

    out vec3 v_Pos;
    out vec3 v_Normal;
    out vec2 v_TexCoords;
    flat out vec3 v_Color;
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
        // The same arithmetic either way, so an instance covers the pixels its single draw would.
        mat4 model = u_Instanced == 1 ? aInstanceTransform : u_Transform;
        v_Color = u_Instanced == 1 ? aInstanceColor : u_Color;
        v_Pos = vec3(model * position);
        v_Normal = transpose(inverse(mat3(model))) * normal;
        v_TexCoords = aTexCoords;
        gl_Position = u_ViewProjection * vec4(v_Pos, 1.0);
    }
)";

// Shadow scales only the sun's share; ambient and point lights are added untouched. The first
// cascade holding the point wins, so cascades must be ordered finest first, and without a divide
// by w their matrices must be orthographic. The lookup is pushed out by 0.5 texels where the
// surface faces the sun and by 2 where the sun grazes it. A point light fades with the square of
// the remaining distance: at 5 of radius 10 it gives 0.25. A radius of 0 fails the distance test
// before the division. u_PointLightCount must not exceed 4, the array's size.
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
    flat in vec3 v_Color;

    uniform sampler2D u_Texture;
    uniform int u_HasTexture;
    uniform vec3 u_SunDir;
    uniform vec3 u_SunColor;
    uniform float u_AmbientStrength;
    uniform int u_PointLightCount;
    uniform PointLight u_PointLights[4];
    // The sun's shadow maps, one layer per cascade on texture unit 1, and where each sees the
    // world; read only when u_Shadows is 1.
    const int SHADOW_CASCADES = 3;
    uniform int u_Shadows;
    uniform sampler2DArrayShadow u_ShadowMap;
    uniform mat4 u_SunViewProjection[SHADOW_CASCADES];
    uniform float u_ShadowTexel[SHADOW_CASCADES]; // one map texel's width in world units

    out vec4 FragColor;

    // How much of the sun reaches this point, 0 to 1, from the finest map that holds it: a
    // 3 x 3 grid of filtered depth comparisons, each already blending four texels, so the edge
    // fades over a few texels. Past the last map the sun is not shadowed.
    float SunVisibility(vec3 n, vec3 toSun)
    {
        // Looked up a little off the surface, more where the sun grazes it, so a surface does
        // not shadow itself between the map's texels.
        float grazing = 1.0 - max(dot(n, toSun), 0.0);
        vec2 texel = 1.0 / vec2(textureSize(u_ShadowMap, 0).xy);
        for (int c = 0; c < SHADOW_CASCADES; c++) {
            vec3 offsetPos = v_Pos + n * u_ShadowTexel[c] * (0.5 + 1.5 * grazing);
            vec3 at = (u_SunViewProjection[c] * vec4(offsetPos, 1.0)).xyz * 0.5 + 0.5;
            // The filter reaches two texels around: it must stay inside this map.
            if (any(lessThan(at.xy, 3.0 * texel)) || any(greaterThan(at.xy, 1.0 - 3.0 * texel)) || at.z > 1.0)
                continue;
            float lit = 0.0;
            for (int y = -1; y <= 1; y++)
                for (int x = -1; x <= 1; x++)
                    lit += texture(u_ShadowMap, vec4(at.xy + vec2(x, y) * texel, float(c), at.z));
            return lit / 9.0;
        }
        return 1.0;
    }

    void main()
    {
        vec3 n = normalize(v_Normal);
        vec3 ambient = u_AmbientStrength * vec3(1.0);
        vec3 toSun = normalize(-u_SunDir);
        vec3 diffuse = max(dot(n, toSun), 0.0) * u_SunColor;
        if (u_Shadows == 1)
            diffuse *= SunVisibility(n, toSun);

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

        vec4 base = vec4(v_Color, 1.0);
        if (u_HasTexture == 1)
            base = texture(u_Texture, v_TexCoords) * vec4(v_Color, 1.0);
        FragColor = vec4((ambient + diffuse + pointSum) * base.rgb, 1.0);
    }
)";

// The fragment stage of the sun's shadow map: depth only.
inline constexpr const char* kDepthFragmentSource = R"(
    #version 330 core
    void main()
    {
    }
)";

} // namespace Lmf
