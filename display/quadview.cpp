/*
 * Draws one RGBA pixel buffer into the current GL context as a textured quad. The function table
 * has to be resolved first, because each GL call here goes through view->gl; quadview_create then
 * builds the program, buffer and texture that quadview_present uses for each frame. Resizing and
 * changing the scale mode alter state that the next present reads, and quadview_fit turns that
 * state into the quad's rectangle.
 */
#include "display/quadview.h"

// The macro expands to one assignment and one test per entry, so an early return leaves the later
// fields of the table unset.
const char* quadview_gl_resolve(quadview_gl_t* table, gl_entry_lookup lookup, void* context)
{
    GL_PRESENTER_ENTRY_POINTS(GL_ENTRY_RESOLVE)
    return nullptr;
}

// One vec4 carries both halves of a vertex: x and y are already clip coordinates, z and w the
// texture coordinates.
static const char quadview_vertex_source[] = "#version 120\n"
                                             "attribute vec4 pos;\n"
                                             "varying vec2 uv;\n"
                                             "void main() {\n"
                                             "    gl_Position = vec4(pos.x, pos.y, 0.0, 1.0);\n"
                                             "    uv = vec2(pos.z, pos.w);\n"
                                             "}\n";

static const char quadview_fragment_source[] =
    "#version 120\n"
    "uniform sampler2D texture;\n"
    "uniform vec3 modulate;\n"
    "varying vec2 uv;\n"
    "void main() {\n"
    "    gl_FragColor = texture2D(texture, uv) * vec4(modulate.r, modulate.g, modulate.b, 1.0);\n"
    "}\n";

// Returns 0 when compilation fails, with the shader already deleted, so the caller has only its
// other objects to clean up.
static GLuint quadview_compile(quadview_t* view, GLenum stage, const char* source)
{
    GLuint shader = view->gl.CreateShader(stage);
    view->gl.ShaderSource(shader, 1, &source, nullptr);
    view->gl.CompileShader(shader);
    GLint ok = GL_FALSE;
    view->gl.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        view->gl.DeleteShader(shader);
        return 0;
    }
    return shader;
}

// Four floats per vertex make the 16-byte stride. The null pointer means offset 0 in the buffer
// bound to GL_ARRAY_BUFFER, so the vertex buffer must be bound before this call.
static void quadview_point_attribute(quadview_t* view)
{
    view->gl.EnableVertexAttribArray(0);
    view->gl.VertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 16, nullptr);
}

// Stores the window size but does not set the viewport. A false return leaves the three GL names
// in the view as they were, so zero them beforehand if quadview_destroy may follow.
bool quadview_create(quadview_t* view, int32_t scale_mode, int32_t window_width, int32_t window_height)
{
    view->scale_mode = scale_mode;
    view->window_width = window_width;
    view->window_height = window_height;

    GLuint vertex = quadview_compile(view, GL_VERTEX_SHADER, quadview_vertex_source);
    if (!vertex)
        return false;
    GLuint fragment = quadview_compile(view, GL_FRAGMENT_SHADER, quadview_fragment_source);
    if (!fragment) {
        view->gl.DeleteShader(vertex);
        return false;
    }

    GLuint program = view->gl.CreateProgram();
    view->gl.AttachShader(program, fragment);
    view->gl.AttachShader(program, vertex);
    // Attribute locations take effect at link time, so this must come before LinkProgram. Slot 0
    // is the one quadview_point_attribute sets up.
    view->gl.BindAttribLocation(program, 0, "pos");
    view->gl.LinkProgram(program);
    GLint linked = GL_FALSE;
    view->gl.GetProgramiv(program, GL_LINK_STATUS, &linked);
    // GL keeps an attached shader alive until its program goes, so both can be released whether or
    // not the link worked.
    view->gl.DeleteShader(fragment);
    view->gl.DeleteShader(vertex);
    if (!linked) {
        view->gl.DeleteProgram(program);
        return false;
    }
    view->program_id = program;

    view->gl.GenBuffers(1, &view->vertex_buffer);
    view->gl.BindBuffer(GL_ARRAY_BUFFER, view->vertex_buffer);
    quadview_point_attribute(view);

    view->gl.GenTextures(1, &view->texture_id);
    view->gl.Enable(GL_TEXTURE_2D);
    view->gl.ActiveTexture(GL_TEXTURE0);
    view->gl.BindTexture(GL_TEXTURE_2D, view->texture_id);
    // GL's default minifying filter expects mipmaps, and none are uploaded here.
    view->gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    view->gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return true;
}

bool quadview_destroy(quadview_t* view)
{
    if (view->program_id)
        view->gl.DeleteProgram(view->program_id);
    if (view->vertex_buffer)
        view->gl.DeleteBuffers(1, &view->vertex_buffer);
    if (view->texture_id)
        view->gl.DeleteTextures(1, &view->texture_id);
    // Clearing the names makes a second destroy do nothing.
    view->program_id = 0;
    view->vertex_buffer = 0;
    view->texture_id = 0;
    return true;
}

// The viewport and the stored size must change together, because quadview_present scales window
// pixels by the stored size.
void quadview_resize(quadview_t* view, int32_t window_width, int32_t window_height)
{
    view->gl.Viewport(0, 0, window_width, window_height);
    view->window_width = window_width;
    view->window_height = window_height;
}

void quadview_set_scale_mode(quadview_t* view, int32_t scale_mode)
{
    view->scale_mode = scale_mode;
}

// Shifts 16, 8 and 0 pick red, green and blue: 0xFF8000 gives 1.0, about 0.502 and 0.0. The top
// byte is not used.
static float quadview_channel(uint32_t colour, int shift)
{
    return (float)((colour >> shift) & 0xFF) / 255.0f;
}

bool quadview_present(quadview_t* view, const void* pixels, int32_t width, int32_t height, uint32_t modulate,
                      uint32_t clear_colour)
{
    // Also keeps the divisions by W and H below away from zero; the window is not even cleared in
    // this case.
    if (width < 1 || height < 1 || view->window_width < 1 || view->window_height < 1)
        return true; // nothing sensible to draw; callers never pass an empty buffer
    const float W = (float)view->window_width, H = (float)view->window_height;
    quadview_rect_t r = quadview_fit(view->scale_mode, view->window_width, view->window_height, width, height);
    // Maps window pixels 0..W to clip space -1..1. A 320x200 buffer in an 800x600 window at
    // integer scale 2 spans x 80..720, which becomes -0.8..0.8.
    const float x0 = r.x0 / W * 2.0f - 1.0f, x1 = r.x1 / W * 2.0f - 1.0f;
    const float y0 = r.y0 / H * 2.0f - 1.0f, y1 = r.y1 / H * 2.0f - 1.0f;
    // Runs bottom left, bottom right, top right, top left for the triangle fan. The bottom edge
    // has v = 1 and the top edge v = 0, so the first row of pixels appears at the top.
    const float vertices[16] = {
        x0, y0, 0.0f, 1.0f, x1, y0, 1.0f, 1.0f, x1, y1, 1.0f, 0.0f, x0, y1, 0.0f, 0.0f,
    };

    view->gl.BindBuffer(GL_ARRAY_BUFFER, view->vertex_buffer);
    view->gl.BufferData(GL_ARRAY_BUFFER, sizeof vertices, vertices, GL_STATIC_DRAW);
    quadview_point_attribute(view);

    // Uniforms are set on the program in use, so this comes first. The sampler value 0 means
    // texture unit 0.
    view->gl.UseProgram(view->program_id);
    view->gl.Uniform1i(view->gl.GetUniformLocation(view->program_id, "texture"), 0);
    view->gl.Uniform3f(view->gl.GetUniformLocation(view->program_id, "modulate"), quadview_channel(modulate, 16),
                       quadview_channel(modulate, 8), quadview_channel(modulate, 0));

    view->gl.ActiveTexture(GL_TEXTURE0);
    view->gl.BindTexture(GL_TEXTURE_2D, view->texture_id);
    // Respecifies the whole texture, so the buffer's size may differ from one call to the next.
    view->gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    // Chosen on each present, so a new scale mode needs no other call to take effect.
    const GLint filter = view->scale_mode == QUADVIEW_SCALE_SMOOTH ? GL_LINEAR : GL_NEAREST;
    view->gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    view->gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);

    view->gl.ClearColor(quadview_channel(clear_colour, 16), quadview_channel(clear_colour, 8),
                        quadview_channel(clear_colour, 0), 1.0f);
    view->gl.Clear(GL_COLOR_BUFFER_BIT);
    view->gl.DrawArrays(GL_TRIANGLE_FAN, 0, 4);
    return true;
}
