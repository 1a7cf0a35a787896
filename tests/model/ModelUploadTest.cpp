// The Model's GL objects: one vertex array describing the 64-byte vertex, one vertex and one index buffer.

#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include "model/Model.h"
#include "support/TestSupport.h"

namespace {

class ModelUpload : public LmfTest::GLContextTest {};

// The value starts at -1, so a query that GL rejects, which writes nothing, cannot pass for a real
// answer such as 0 or GL_FALSE. Attribute state belongs to the bound vertex array, so the one
// under test must be bound before this is called.
GLint AttributeParameter(GLuint location, GLenum parameter)
{
    GLint value = -1;
    glGetVertexAttribiv(location, parameter, &value);
    return value;
}

// GL reports object names as signed integers, hence the cast. A result of 0 means that nothing is
// bound at that binding point.
GLuint Bound(GLenum binding)
{
    GLint name = 0;
    glGetIntegerv(binding, &name);
    return static_cast<GLuint>(name);
}

TEST_F(ModelUpload, CreatesOneVertexArrayWithTheVertexLayout)
{
    LmfTest::TempDir dir;
    const auto path = dir.Write("quad.obj", "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nf 1 2 3 4\n");
    // Declared outside the block so that the names outlive the model and can be looked up in GL
    // after its destructor has run.
    GLuint vao = 0, vertexBuffer = 0, indexBuffer = 0;
    {
        Lmf::Model model(path.string());
        model.Draw(); // leaves its vertex array bound to be looked at
        vao = Bound(GL_VERTEX_ARRAY_BINDING);
        ASSERT_NE(vao, 0u);
        indexBuffer = Bound(GL_ELEMENT_ARRAY_BUFFER_BINDING);
        ASSERT_NE(indexBuffer, 0u) << "the index buffer is recorded in the vertex array";
        // An attribute records the buffer that was bound when its pointer was set, so the vertex
        // buffer is found through attribute 0 and not through the current GL_ARRAY_BUFFER binding.
        vertexBuffer = static_cast<GLuint>(AttributeParameter(0, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING));
        ASSERT_NE(vertexBuffer, 0u);
        ASSERT_NE(vertexBuffer, indexBuffer);
        GLint indexBytes = 0;
        glGetBufferParameteriv(GL_ELEMENT_ARRAY_BUFFER, GL_BUFFER_SIZE, &indexBytes);
        // The four-cornered face becomes two triangles: 6 indices of 4 bytes each, 24 bytes.
        EXPECT_EQ(indexBytes, 6 * 4);

        struct Expected {
            GLint size;
            GLenum type;
            GLint integer;
            std::size_t offset;
        };
        // The offsets follow from the sizes at 4 bytes a component: 0 + 12 = 12, + 12 = 24, + 8 =
        // 32, + 16 = 48, and the last 16 bytes end at the stride of 64. Location 3 must be an
        // integer attribute, so that its values reach the shader without conversion to float.
        const Expected attributes[] = {{3, GL_FLOAT, GL_FALSE, 0}, {3, GL_FLOAT, GL_FALSE, 12},
                                       {2, GL_FLOAT, GL_FALSE, 24}, {4, GL_INT, GL_TRUE, 32},
                                       {4, GL_FLOAT, GL_FALSE, 48}};
        for (GLuint location = 0; location < 5; ++location) {
            SCOPED_TRACE(location);
            const Expected& expected = attributes[location];
            EXPECT_EQ(AttributeParameter(location, GL_VERTEX_ATTRIB_ARRAY_ENABLED), GL_TRUE);
            EXPECT_EQ(AttributeParameter(location, GL_VERTEX_ATTRIB_ARRAY_SIZE), expected.size);
            EXPECT_EQ(AttributeParameter(location, GL_VERTEX_ATTRIB_ARRAY_TYPE), static_cast<GLint>(expected.type));
            EXPECT_EQ(AttributeParameter(location, GL_VERTEX_ATTRIB_ARRAY_INTEGER), expected.integer);
            EXPECT_EQ(AttributeParameter(location, GL_VERTEX_ATTRIB_ARRAY_NORMALIZED), GL_FALSE);
            EXPECT_EQ(AttributeParameter(location, GL_VERTEX_ATTRIB_ARRAY_STRIDE), 64);
            EXPECT_EQ(static_cast<GLuint>(AttributeParameter(location, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING)), vertexBuffer);
            void* pointer = nullptr;
            glGetVertexAttribPointerv(location, GL_VERTEX_ATTRIB_ARRAY_POINTER, &pointer);
            EXPECT_EQ(reinterpret_cast<std::size_t>(pointer), expected.offset);
        }
        GLint vertexBytes = 0;
        // The GL_ARRAY_BUFFER binding is not part of the vertex array, so binding here for the
        // size query leaves the checked layout as it was.
        glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
        glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &vertexBytes);
        EXPECT_EQ(vertexBytes, static_cast<GLint>(model.Vertices().size() * 64));
        glBindVertexArray(0);
    }
    EXPECT_FALSE(glIsVertexArray(vao)) << "a destroyed Model gives its GL names back";
    EXPECT_FALSE(glIsBuffer(vertexBuffer));
    EXPECT_FALSE(glIsBuffer(indexBuffer));
}

TEST_F(ModelUpload, FileWithoutGeometryStillGetsItsObjects)
{
    LmfTest::TempDir dir;
    const auto path = dir.Write("dots.obj", "o Dots\nv 0 0 0\nv 1 1 1\np 1\np 2\n"); // no triangles
    Lmf::Model model(path.string(), Lmf::GpuUpload::Later);
    // Clears any earlier binding, so the 0 read after Draw shows that Draw bound no vertex array.
    glBindVertexArray(0);
    model.Draw();
    EXPECT_EQ(Bound(GL_VERTEX_ARRAY_BINDING), 0u) << "nothing is created before Upload";
    model.Upload();
    model.Draw();
    EXPECT_NE(Bound(GL_VERTEX_ARRAY_BINDING), 0u);
    EXPECT_TRUE(model.Indices().empty());
    glBindVertexArray(0);
}

} // namespace
