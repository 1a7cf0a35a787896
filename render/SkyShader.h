#pragma once
// GLSL of the sky program: an image on a camera-centred sphere that always lies on the far plane.

namespace Lmf {

inline constexpr const char* kSkyVertexSource = R"(
    #version 330 core
    layout (location = 0) in vec3 aPos;
    layout (location = 1) in vec2 aTexCoords;

    uniform mat4 u_View;
    uniform mat4 u_Projection;

    out vec2 v_TexCoords;

    void main()
    {
        v_TexCoords = aTexCoords;
        vec4 pos = u_Projection * u_View * vec4(aPos, 1.0);
        gl_Position = pos.xyww; // depth 1 after the division
    }
)";

inline constexpr const char* kSkyFragmentSource = R"(
    #version 330 core
    in vec2 v_TexCoords;

    uniform sampler2D u_SkyTexture;

    out vec4 FragColor;

    void main()
    {
        FragColor = texture(u_SkyTexture, v_TexCoords);
    }
)";

} // namespace Lmf
