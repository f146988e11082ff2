// The outside-program table: reading its lines and putting a start's values
// into a command. Pure text work; launcher_start.cpp runs the result.
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

#include "host/host_log.h"
#include "media/media_file.h"
#include "menu/launcher/launcher_programs.h"

// Keep in step with launcher_placeholder_value, which supplies all of these but {args};
// launcher_program_expand handles that one itself.
static const char* const launcher_placeholders[] = {"{args}", "{folder}", "{anthology}", "{image}", "{image-program}"};

// The carriage return counts as blank, so a file with CR LF line ends leaves no stray character on
// the last word of a command. Line feeds need no case, as lines are already split at them.
static bool launcher_is_blank(char c)
{
    return c == ' ' || c == '\t' || c == '\r';
}

// Compares two program paths ignoring case and the kind of slash.
static bool launcher_same_program(const char* a, const char* b)
{
    for (;; ++a, ++b) {
        // Both sides are folded to backslashes and lower-case ASCII: "C:/Games/A.EXE" equals
        // "c:\games\a.exe". Other letters must match exactly.
        char x = *a == '/' ? '\\' : *a, y = *b == '/' ? '\\' : *b;
        if (x >= 'A' && x <= 'Z')
            x = (char)(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = (char)(y - 'A' + 'a');
        if (x != y)
            return false;
        // Both characters are equal here, so a zero means that both paths end together.
        if (!x)
            return true;
    }
}

// Every "{...}" in a word must be one of ours, and {args} must stand alone.
static const char* launcher_check_placeholders(const char* word)
{
    for (const char* open = strchr(word, '{'); open; open = strchr(open + 1, '{')) {
        const char* close = strchr(open, '}');
        if (!close)
            return "a \"{\" without its \"}\"";
        bool known = false;
        for (const char* placeholder : launcher_placeholders)
            known = known || (strncmp(open, placeholder, strlen(placeholder)) == 0 &&
                              (size_t)(close - open + 1) == strlen(placeholder));
        if (!known)
            return "an unknown placeholder";
        // {args} becomes any number of words, even none, so "-x{args}" would have no clear meaning
        // and is refused.
        if (strncmp(open, "{args}", 6) == 0 && strcmp(word, "{args}") != 0)
            return "{args} must be a word of its own";
    }
    return nullptr;
}

// Splits `command` (zero-ended, at most LAUNCHER_PROGRAM_TEXT_MAX - 1
// characters) into the program's words. Null when fine, else why not.
static const char* launcher_split_command(launcher_program_t* program, const char* command)
{
    // Words are packed one after the other, each with its zero. Quotes are dropped and at least
    // one blank separates two words, so the result never takes more than the command's length plus
    // one byte.
    char* out = program->words;
    program->word_count = 0;
    const char* c = command;
    while (*c) {
        while (launcher_is_blank(*c))
            ++c;
        if (!*c)
            break;
        if (program->word_count == LAUNCHER_PROGRAM_WORDS_MAX)
            return "too many words";
        char* word = out;
        bool quoted = false;
        // A quote may open and close anywhere in a word and only keeps blanks from ending it: a"
        // b"c gives the single word "a bc", and "" gives an empty word.
        while (*c && (quoted || !launcher_is_blank(*c))) {
            if (*c == '"')
                quoted = !quoted;
            else
                *out++ = *c;
            ++c;
        }
        if (quoted)
            return "a quote without its end";
        *out++ = 0;
        const char* wrong = launcher_check_placeholders(word);
        if (wrong)
            return wrong;
        // The pointer leads into this record's own text, so a plain copy of the record would still
        // point into the first one.
        program->word[program->word_count++] = word;
    }
    if (program->word_count == 0)
        return "no command after \"=\"";
    if (strcmp(program->word[0], "{args}") == 0)
        return "the command must start with a program";
    return nullptr;
}

// Reads one line (no line break, zero-ended) into the next free record.
// Null when kept or skipped silently, else why it is bad.
static const char* launcher_parse_line(launcher_programs_t* table, char* line)
{
    while (launcher_is_blank(*line))
        ++line;
    if (!*line || *line == '#')
        return nullptr;
    // The first "=" divides the line. A command may hold further ones, as in --disk={image}, but a
    // program's name cannot.
    char* equals = strchr(line, '=');
    if (!equals)
        return "no \"=\" between the program and its command";
    char* name_end = equals;
    while (name_end > line && launcher_is_blank(name_end[-1]))
        --name_end;
    *name_end = 0;
    if (!*line)
        return "no program before \"=\"";
    if (table->count == LAUNCHER_PROGRAMS_MAX)
        return "too many programs";
    if (launcher_programs_find(table, line))
        return "the program is named twice (the first line counts)";
    // The record is filled in place but counts only once the line proves good. After a bad line
    // the next one reuses it, and launcher_split_command starts its word count at 0 again.
    launcher_program_t* program = &table->program[table->count];
    const char* wrong = launcher_split_command(program, equals + 1);
    if (wrong)
        return wrong;
    strcpy(program->name, line);
    table->count++;
    return nullptr;
}

// The text needs no zero at its end, as size alone bounds it. Each line is copied into a buffer of
// its own because launcher_parse_line cuts it up in place.
int32_t launcher_programs_parse(launcher_programs_t* table, const char* text, size_t size, const char* file)
{
    memset(table, 0, sizeof *table);
    size_t start = 0;
    for (int32_t number = 1; start < size; ++number) {
        // For "a=b\nc=d" (7 bytes) the first line has length 3 and the next starts at 4. That one
        // has no line break, so its length is 7 - 4 = 3, and start becomes 8, which ends the loop.
        const char* end = (const char*)memchr(text + start, '\n', size - start);
        const size_t length = end ? (size_t)(end - (text + start)) : size - start;
        char line[LAUNCHER_PROGRAM_TEXT_MAX];
        const char* wrong = nullptr;
        // A length equal to the buffer's size is refused too, since the ending zero needs a byte.
        if (length >= sizeof line) {
            wrong = "the line is too long";
        } else if (memchr(text + start, 0, length)) {
            // The string functions would stop at the zero and silently lose the rest of the line.
            wrong = "the line holds a zero byte";
        } else {
            memcpy(line, text + start, length);
            line[length] = 0;
            wrong = launcher_parse_line(table, line);
        }
        if (wrong)
            host_logf(HOST_LOG_WARNING, "%s line %d: %s; line skipped", file, number, wrong);
        start += length + 1;
    }
    return table->count;
}

bool launcher_programs_load(launcher_programs_t* table, const char* path)
{
    // Cleared before reading, so the table is empty, and can still be searched, when false is
    // returned.
    memset(table, 0, sizeof *table);
    size_t size = 0;
    const char* reason = nullptr;
    // A leftover ENOENT from an earlier call could otherwise make an unrelated read failure look
    // like a missing file, which is passed over without a log line.
    errno = 0;
    uint8_t* text = media_read_file_quiet(path, &size, &reason);
    if (!text) {
        if (errno == ENOENT)
            return false;
        host_logf(HOST_LOG_WARNING, "%s cannot be read (%s); programs start as they are named", path, reason);
        return false;
    }
    // A file whose lines are all bad still counts as loaded, with an empty table.
    launcher_programs_parse(table, (const char*)text, size, path);
    free(text);
    return true;
}

const launcher_program_t* launcher_programs_find(const launcher_programs_t* table, const char* target)
{
    // A null table or target simply finds nothing.
    for (int32_t i = 0; table && target && i < table->count; ++i)
        if (launcher_same_program(table->program[i].name, target))
            return &table->program[i];
    return nullptr;
}

bool launcher_program_uses(const launcher_program_t* program, const char* placeholder)
{
    // Finds the placeholder inside a longer word as well, such as {image} in "--disk={image}".
    for (int32_t i = 0; i < program->word_count; ++i)
        if (strstr(program->word[i], placeholder))
            return true;
    return false;
}

// The next blank-separated word of an entry's arguments from *cursor, which
// moves past it; false at the end.
static bool launcher_next_word(const char** cursor, const char** start, size_t* length)
{
    // Quotes have no meaning here, unlike in launcher_split_command: "A B" in quotes yields two
    // words, each with one quote mark.
    const char* c = *cursor;
    while (launcher_is_blank(*c))
        ++c;
    *start = c;
    while (*c && !launcher_is_blank(*c))
        ++c;
    *cursor = c;
    *length = (size_t)(c - *start);
    return *length > 0;
}

bool launcher_program_image_word(const char* arguments, char* image, size_t size)
{
    const char* c = arguments ? arguments : "";
    const char* start = nullptr;
    size_t length = 0;
    while (launcher_next_word(&c, &start, &length)) {
        // Takes the first word ending in ".st" in any case, such as "DISK.ST"; a bare ".st" is too
        // short. A word that would not fit with its zero is passed over and the search goes on.
        if (length > 3 && strncasecmp(start + length - 3, ".st", 3) == 0 && length < size) {
            memcpy(image, start, length);
            image[length] = 0;
            return true;
        }
    }
    if (size > 0)
        image[0] = 0;
    return false;
}

// Building one command: words appended into a fixed text.
typedef struct launcher_command_builder_t {
    launcher_program_command_t* command;
    // Offset of the next byte to write. While a word is open it stands on that word's ending zero.
    size_t used;
    // Once false it stays false and later appends do nothing, so callers may check it once at the
    // end.
    bool fits;
} launcher_command_builder_t;

static char* launcher_builder_open_word(launcher_command_builder_t* builder)
{
    launcher_program_command_t* command = builder->command;
    // Closing a word can leave used exactly at the end of the text, where even the zero of an
    // empty word would no longer fit.
    if (command->word_count == (int32_t)(sizeof command->word / sizeof command->word[0]) ||
        builder->used >= sizeof command->text) {
        builder->fits = false;
        return nullptr;
    }
    char* word = command->text + builder->used;
    command->word[command->word_count++] = word;
    *word = 0;
    return word;
}

static void launcher_builder_append(launcher_command_builder_t* builder, const char* text, size_t length)
{
    launcher_program_command_t* command = builder->command;
    // The extra byte is for the zero: with 10 bytes used, 5 more characters need a text of at
    // least 16. A piece that does not fit is left out whole, never cut.
    if (!builder->fits || builder->used + length + 1 > sizeof command->text) {
        builder->fits = false;
        return;
    }
    memcpy(command->text + builder->used, text, length);
    builder->used += length;
    command->text[builder->used] = 0;
}

static void launcher_builder_close_word(launcher_command_builder_t* builder)
{
    if (builder->fits)
        builder->used += 1; // past the word's zero
}

// The value of one placeholder, or null when the start has none.
static const char* launcher_placeholder_value(const launcher_program_values_t* values, const char* placeholder,
                                              size_t length)
{
    const struct {
        const char* name;
        const char* value;
    } known[] = {{"{folder}", values->folder},
                 {"{anthology}", values->anthology},
                 {"{image}", values->image},
                 {"{image-program}", values->image_program}};
    // The placeholder is followed by the rest of its word, not by a zero, so it is compared by
    // length. An empty value counts as missing, which makes the expansion fail instead of passing
    // on an empty path.
    for (const auto& entry : known)
        if (strlen(entry.name) == length && strncmp(entry.name, placeholder, length) == 0)
            return entry.value && entry.value[0] ? entry.value : nullptr;
    return nullptr;
}

static bool launcher_expand_arguments(launcher_command_builder_t* builder, const char* arguments)
{
    const char* c = arguments ? arguments : "";
    const char* start = nullptr;
    size_t length = 0;
    // Without arguments no word is added at all, not even an empty one.
    while (launcher_next_word(&c, &start, &length)) {
        if (launcher_builder_open_word(builder)) {
            launcher_builder_append(builder, start, length);
            launcher_builder_close_word(builder);
        }
    }
    return builder->fits;
}

static void launcher_set_reason(char* reason, size_t reason_size, const char* text, const char* detail)
{
    // The text is used as a format with detail as its one argument, so it must be a literal
    // holding a single %s.
    if (reason && reason_size > 0)
        snprintf(reason, reason_size, text, detail);
}

bool launcher_program_expand(const launcher_program_t* program, const launcher_program_values_t* values,
                             launcher_program_command_t* command, char* reason, size_t reason_size)
{
    // The command's words will point into its own text, so it must stay where it is while they are
    // in use.
    memset(command, 0, sizeof *command);
    launcher_command_builder_t builder = {command, 0, true};
    for (int32_t i = 0; i < program->word_count; ++i) {
        const char* word = program->word[i];
        if (strcmp(word, "{args}") == 0) {
            launcher_expand_arguments(&builder, values->arguments);
            continue;
        }
        if (!launcher_builder_open_word(&builder))
            break;
        // Copies plain text and values in turn: "--disk={image}" with the image "a.st" appends
        // "--disk=", then "a.st". The scan goes on after the "}" in the table's word, so braces
        // inside a value are left as they are.
        for (const char* c = word; *c;) {
            const char* open = strchr(c, '{');
            if (!open) {
                launcher_builder_append(&builder, c, strlen(c));
                break;
            }
            launcher_builder_append(&builder, c, (size_t)(open - c));
            // Not tested for null: launcher_check_placeholders has let only words with complete,
            // known placeholders into the table.
            const char* close = strchr(open, '}');
            const size_t length = (size_t)(close - open + 1);
            const char* value = launcher_placeholder_value(values, open, length);
            // A missing value ends the expansion at once and leaves the command half built, so it
            // may be used only after true.
            if (!value) {
                char name[32];
                snprintf(name, sizeof name, "%.*s", (int)length, open);
                launcher_set_reason(reason, reason_size, "nothing to put in for %s", name);
                return false;
            }
            launcher_builder_append(&builder, value, strlen(value));
            c = close + 1;
        }
        launcher_builder_close_word(&builder);
    }
    // Covers too many words and too much text alike, including a break from the loop above.
    if (!builder.fits) {
        launcher_set_reason(reason, reason_size, "%s", "the command is too long");
        return false;
    }
    return true;
}

const char* launcher_program_package(const char* name)
{
    static const char* const packages[][2] = {
        {"dosbox", "dosbox"}, {"hatari", "hatari"}, {"wine", "wine"}, {"wine64", "wine64"}};
    // Only the exact bare name matches: "/usr/bin/wine" or "Wine" gives null.
    for (const auto& entry : packages)
        if (strcmp(entry[0], name) == 0)
            return entry[1];
    return nullptr;
}
