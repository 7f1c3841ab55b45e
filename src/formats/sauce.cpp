// sauce.cpp - reading and writing SAUCE records.
#include "formats/sauce.h"

#include <algorithm>
#include <ctime>

namespace {

// Where the fields stand in the 128-byte record.
enum SauceAt : size_t {
    // Each offset plus its field's width meets the next field, so a change to one moves the
    // others: the title's 7 + 35 is 42, where the author starts, and the font's 106 + 22 is the
    // record's end at 128.
    TITLE_AT = 7, AUTHOR_AT = 42, GROUP_AT = 62, DATE_AT = 82, SIZE_AT = 90, DATATYPE_AT = 94, FILETYPE_AT = 95,
    TINFO1_AT = 96, TINFO2_AT = 98, TINFO3_AT = 100, TINFO4_AT = 102, COMMENTS_AT = 104, FLAGS_AT = 105, FONT_AT = 106,
};
constexpr size_t MOST_COMMENTS = 255;
constexpr std::string_view COMMENT_ID = "COMNT";

// Stores the lowest byte first, over bytes that rec must already hold. Bits above the field are
// dropped: 70000 in two bytes reads back as 4464.
void put_le(std::string &rec, size_t at, uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; i++) rec[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Goes from the highest byte down, each shift making room for the next. A four-byte value of 2^31
// or more comes back negative; sauce_layout casts it back to unsigned.
int get_le(std::string_view rec, size_t at, int bytes)
{
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; i--) v = (v << 8) | static_cast<uint8_t>(rec[at + i]);
    return static_cast<int>(v);
}

void put_text(std::string &rec, size_t at, size_t width, std::string_view text)
{
    // Replaces exactly width bytes, so the offsets after the field hold. The min keeps the
    // padding's length from wrapping below zero when the text is longer than the field.
    rec.replace(at, width, std::string(text.substr(0, width)).append(width - std::min(width, text.size()), ' '));
}

std::string get_text(std::string_view rec, size_t at, size_t width)
{
    std::string_view s = rec.substr(at, width);
    // The length 2 is given because the set holds a zero byte, which would otherwise end the
    // literal. Only trailing spaces and zeros go; those inside the text stay.
    size_t end = s.find_last_not_of(std::string_view(" \0", 2));
    return std::string(end == std::string_view::npos ? std::string_view() : s.substr(0, end + 1));
}

// The record at the end of the bytes, or an empty view.
std::string_view record_of(std::string_view bytes)
{
    if (bytes.size() < SAUCE_BYTES) return {};
    std::string_view rec = bytes.substr(bytes.size() - SAUCE_BYTES);
    return rec.starts_with("SAUCE") ? rec : std::string_view();
}

// The comment block before the record, or an empty view when the file does
// not hold the one the record counts.
std::string_view comment_block(std::string_view bytes, std::string_view rec)
{
    size_t end = bytes.size() - SAUCE_BYTES;
    // The cast keeps counts above 127 from turning negative where char is signed. Two lines make 5
    // + 128 = 133 bytes; a count of 0 still matches a bare COMNT of 5 bytes.
    size_t block = COMMENT_ID.size() + SAUCE_COMMENT * static_cast<uint8_t>(rec[COMMENTS_AT]);
    // The length is tested first, since end - block would wrap in a short file.
    if (block > end || bytes.substr(end - block, COMMENT_ID.size()) != COMMENT_ID) return {};
    return bytes.substr(end - block, block);
}

// Whether the renderers take the record's letter spacing and aspect:
// not from PCBoard's, nor from binary data.
bool says_the_look(const Sauce &s) { return s.data_type == CHARACTER_DATA && s.file_type != PCBOARD_FILE; }

}  // namespace

// Compares both spacing bits together, so a record with both set gets 8.
int sauce_cell(const Sauce &s) { return says_the_look(s) && (s.flags & SAUCE_SPACING) == SAUCE_SPACING_9 ? 9 : 8; }

bool sauce_stretched(const Sauce &s) { return says_the_look(s) && (s.flags & SAUCE_ASPECT) == SAUCE_ASPECT_LEGACY; }

void set_sauce_cell(Sauce &s, int cell)
{
    s.flags = static_cast<uint8_t>((s.flags & ~SAUCE_SPACING) | (cell == 9 ? SAUCE_SPACING_9 : SAUCE_SPACING_8));
}

std::string sauce_today()
{
    std::time_t now = std::time(nullptr);
    std::tm local;
    char buf[16];
    localtime_r(&now, &local);
    std::strftime(buf, sizeof buf, "%Y%m%d", &local);
    return buf;
}

bool sauce_date(std::string_view d)
{
    // With only digits let through, std::stoi below cannot throw.
    if (d.size() != 8 || !std::all_of(d.begin(), d.end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
    auto number = [&](size_t at, size_t n) { return std::stoi(std::string(d.substr(at, n))); };
    int year = number(0, 4), month = number(4, 2), day = number(6, 2);
    constexpr int DAYS[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // The month is checked before it indexes DAYS. February 29 passes in 2024 (28 + 1) but not in
    // 1900, which is no leap year.
    return year >= 1900 && month >= 1 && month <= 12 && day >= 1 && day <= DAYS[month - 1] + (month == 2 && leap);
}

std::optional<Sauce> readsauce(std::string_view bytes)
{
    std::string_view rec = record_of(bytes);
    if (rec.empty()) return std::nullopt;
    Sauce s;
    s.title = get_text(rec, TITLE_AT, SAUCE_TITLE);
    s.author = get_text(rec, AUTHOR_AT, SAUCE_AUTHOR);
    s.group = get_text(rec, GROUP_AT, SAUCE_GROUP);
    s.date = get_text(rec, DATE_AT, SAUCE_DATE);
    s.data_type = static_cast<uint8_t>(rec[DATATYPE_AT]);
    s.file_type = static_cast<uint8_t>(rec[FILETYPE_AT]);
    s.width = get_le(rec, TINFO1_AT, 2);
    s.rows = get_le(rec, TINFO2_AT, 2);
    s.tinfo3 = get_le(rec, TINFO3_AT, 2);
    s.tinfo4 = get_le(rec, TINFO4_AT, 2);
    s.flags = static_cast<uint8_t>(rec[FLAGS_AT]);
    s.ice = (s.data_type == CHARACTER_DATA || s.data_type == BINARY_TEXT) && (s.flags & SAUCE_FLAG_ICE);
    s.font = get_text(rec, FONT_AT, SAUCE_FONT);
    std::string_view block = comment_block(bytes, rec);
    // The division drops the 5 bytes of COMNT: 133 / 64 gives 2 lines, and an empty block gives 0.
    s.comments = sauce_comments(block, static_cast<int>(block.size() / SAUCE_COMMENT));
    return s;
}

bool findsauce(std::string_view bytes, Sauce &out)
{
    std::optional<Sauce> s = readsauce(bytes);
    if (s) out = std::move(*s);
    return s.has_value();
}

std::string_view sauce_data(std::string_view bytes)
{
    std::string_view rec = record_of(bytes);
    if (rec.empty()) return bytes;
    // A comment block that does not match the count has size 0 here, so only the record is cut
    // off.
    return bytes.substr(0, bytes.size() - SAUCE_BYTES - comment_block(bytes, rec).size());
}

std::string saucerecord(const Sauce &s, size_t datasize, uint8_t data_type, uint8_t file_type)
{
    // The count must fit the record's single byte.
    size_t comments = std::min(s.comments.size(), MOST_COMMENTS);
    std::string block(comments ? COMMENT_ID.size() + SAUCE_COMMENT * comments : 0, ' ');
    if (comments) block.replace(0, COMMENT_ID.size(), COMMENT_ID);
    for (size_t i = 0; i < comments; i++)
        put_text(block, COMMENT_ID.size() + SAUCE_COMMENT * i, SAUCE_COMMENT, s.comments[i]);
    // Starts as zeros, which is what TInfo3, TInfo4 and the rest of a short font name keep; the
    // other texts are padded with spaces.
    std::string rec(SAUCE_BYTES, '\0');
    rec.replace(0, 7, "SAUCE00");
    put_text(rec, TITLE_AT, SAUCE_TITLE, s.title);
    put_text(rec, AUTHOR_AT, SAUCE_AUTHOR, s.author);
    put_text(rec, GROUP_AT, SAUCE_GROUP, s.group);
    put_text(rec, DATE_AT, SAUCE_DATE, s.date);
    put_le(rec, SIZE_AT, static_cast<uint32_t>(datasize), 4);
    rec[DATATYPE_AT] = static_cast<char>(data_type);
    // The width is in TInfo1 for binary text too, where readers (ansilove
    // -S among them) look for it besides the file type.
    rec[FILETYPE_AT] = static_cast<char>(data_type == BINARY_TEXT ? s.width / 2 : file_type);
    put_le(rec, TINFO1_AT, static_cast<uint32_t>(s.width), 2);
    put_le(rec, TINFO2_AT, static_cast<uint32_t>(s.rows), 2);
    rec[COMMENTS_AT] = static_cast<char>(comments);
    // s.ice decides the bit, whatever s.flags held there.
    rec[FLAGS_AT] = static_cast<char>((s.flags & ~SAUCE_FLAG_ICE) | (s.ice ? SAUCE_FLAG_ICE : 0));
    rec.replace(FONT_AT, std::min(s.font.size(), SAUCE_FONT), s.font.substr(0, SAUCE_FONT));
    return block + rec;
}

// The lines start behind COMNT. More lines than the block holds would make substr throw once a
// line starts past its end.
std::vector<std::string> sauce_comments(std::string_view block, int lines)
{
    std::vector<std::string> out;
    for (int i = 0; i < lines; i++) out.push_back(get_text(block, COMMENT_ID.size() + SAUCE_COMMENT * i, SAUCE_COMMENT));
    return out;
}

SauceLayout sauce_layout(std::string_view bytes)
{
    SauceLayout l;
    l.data = sauce_data(bytes).size();
    std::string_view rec = record_of(bytes);
    if (rec.empty()) return l;
    l.record = bytes.size() - SAUCE_BYTES;
    l.counted = static_cast<uint8_t>(rec[COMMENTS_AT]);
    l.size = static_cast<uint32_t>(get_le(rec, SIZE_AT, 4));
    // Gives the start of a block of that many lines, or SIZE_MAX. It reads l.record, which must be
    // set before the first call.
    auto block_of = [&](int lines) {
        size_t block = COMMENT_ID.size() + SAUCE_COMMENT * static_cast<size_t>(lines);
        return block <= l.record && bytes.substr(l.record - block, COMMENT_ID.size()) == COMMENT_ID ? l.record - block
                                                                                                    : SIZE_MAX;
    };
    // The counted block first; else the shortest that is there.
    if (l.counted && (l.block = block_of(l.counted)) != SIZE_MAX) l.found = l.counted;
    // If the record counts 3 lines but 2 are there, the tries at 197 and 69 bytes before the
    // record fail and the one at 133 matches. When none does, the last try leaves l.block at
    // SIZE_MAX.
    for (int n = 1; n <= static_cast<int>(MOST_COMMENTS) && l.found == 0; n++)
        if ((l.block = block_of(n)) != SIZE_MAX) l.found = n;
    return l;
}
