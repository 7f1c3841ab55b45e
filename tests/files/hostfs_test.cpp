// Drawing files on the host: patterns, the directory search, writes that
// never lose the old file, and the drawing kept at a forced end.
#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include "formats/formats.h"
#include "formats/hostfs.h"
#include "commands/save.h"
#include "formats/vorel.h"
#include "filetest.h"

namespace {

TEST(Wildmatch, DosPatterns)
{
    const std::tuple<const char *, const char *, bool> cases[] = {
        {"*.*", "menu.vor", true},     {"*.*", "README", true},       {"*.*", ".hidden", true},
        {"*.vor", "menu.vor", true},   {"*.vor", "menu.VOR", true},   {"*.VOR", "menu.vor", true},
        {"*.vor", "menu.vorx", false}, {"*.vor", "vor", false},       {"m?nu.*", "menu.vor", true},
        {"m?nu.*", "menu", true},      {"m?nu.*", "mnu.vor", false},  {"*", "", true},
        {"a*b*c", "aXbYbZc", true},    {"a*b*c", "aXbYbZ", false},    {"?.vor", "\xC3\xA9.vor", true},
        {"menu.vor", "MENU.VOR", true}, {"*.bbs", "menu.vor", false}, {"**x", "abx", true},
    };
    for (auto [pattern, name, match] : cases) EXPECT_EQ(wildmatch(pattern, name), match) << pattern << " " << name;
}

TEST(Names, BetweenScreenAndHost)
{
    EXPECT_EQ(host_name("caf\x82.vor"), "caf\xC3\xA9.vor");
    EXPECT_EQ(screen_name("caf\xC3\xA9.vor"), "caf\x82.vor");
    EXPECT_EQ(screen_name("a\xFF" "b\xE2\x82\xAC"), "a?b?");  // a stray byte; the euro sign has no CP437 form
    EXPECT_EQ(fitted("abcdefghij", 10), "abcdefghij");
    EXPECT_EQ(fitted("abcdefghijk", 10), "...efghijk");
    EXPECT_EQ(dir_part("art/menus/*.vor"), "art/menus/");
    EXPECT_EQ(dir_part("*.vor"), "");
}

using HostFiles = FileTest;

TEST_F(HostFiles, SearchFindsRegularFilesSorted)
{
    for (const char *name : {"b.vor", "A.vor", "c.txt", ".h.vor"}) put_file(name, "x");
    mkdir("d.vor", 0755);
    mkdir("sub", 0755);
    put_file("sub/s.vor", "xyz");
    symlink("b.vor", "l.vor");
    symlink("missing", "m.vor");
    auto names = [](const std::vector<FoundFile> &v) {
        std::string s;
        for (const FoundFile &f : v) s += f.name + ":" + std::to_string(f.size) + " ";
        return s;
    };
    EXPECT_EQ(names(findfiles("*.vor", false)), "A.vor:1 b.vor:1 l.vor:1 ");
    EXPECT_EQ(names(findfiles("*.vor", true)), ".h.vor:1 A.vor:1 b.vor:1 l.vor:1 ");
    EXPECT_EQ(names(findfiles("sub/*", false)), "s.vor:3 ");
    EXPECT_EQ(names(findfiles("nodir/*", false)), "");
}

TEST_F(HostFiles, Fileexists)
{
    put_file("a.vor", "x");
    put_file(".hidden", "x");
    put_file("ro.vor", "x");
    chmod("ro.vor", 0444);
    mkdir("dir", 0755);
    for (auto [name, found] : {std::pair{"a.vor", 1}, {".hidden", 1}, {"ro.vor", 1}, {"dir", 0}, {"none", 0}, {"*.vor", 1},
                               {"?.VOR", 1}, {"*.bbs", 0}, {"di?", 0}, {".h*", 1}})
        EXPECT_EQ(fileexists(name), found) << name;
}

// -------------------------------------------------------------- writing ---

// Files in the directory (dir_part: "" or "name/") besides the ones named:
// a temporary file left behind would show here.
std::string others(std::initializer_list<std::string> known, const std::string &dir_part = "")
{
    std::string s;
    for (const FoundFile &f : findfiles(dir_part + "*", true))
        if (std::find(known.begin(), known.end(), f.name) == known.end()) s += f.name + " ";
    return s;
}

mode_t mode_of(const char *name)
{
    struct stat st;
    return lstat(name, &st) == 0 ? st.st_mode : 0;
}

TEST_F(HostFiles, ReplacingKeepsPermissionsAndLinks)
{
    ASSERT_EQ(replace_file("new.vor", "one"), 1);
    mode_t mask = umask(0);
    umask(mask);
    EXPECT_EQ(mode_of("new.vor") & 0777, 0666 & ~mask);

    put_file("old.vor", "old");
    chmod("old.vor", 0640);
    ASSERT_EQ(replace_file("old.vor", "new"), 1);
    EXPECT_EQ(get_file("old.vor"), "new");
    EXPECT_EQ(mode_of("old.vor") & 0777, 0640u);

    mkdir("real", 0755);
    put_file("real/target.vor", "old");
    symlink("real/target.vor", "link.vor");
    ASSERT_EQ(replace_file("link.vor", "through"), 1);
    EXPECT_TRUE(S_ISLNK(mode_of("link.vor")));
    EXPECT_EQ(get_file("real/target.vor"), "through");
    EXPECT_EQ(others({"new.vor", "old.vor", "link.vor"}), "");
    EXPECT_EQ(get_file("real/target.vor"), "through");
}

TEST_F(HostFiles, FailuresLeaveTheOldFile)
{
    put_file("ro.vor", "old");
    chmod("ro.vor", 0444);
    mkdir("dir.vor", 0755);
    // Each failure says why.
    const std::string too_long(300, 'n');
    const std::pair<std::string, int> failures[] = {
        {"ro.vor", EACCES}, {"dir.vor", EISDIR}, {"none/x.vor", ENOENT}, {"", ENOENT}, {too_long, ENAMETOOLONG}};
    for (const auto &[name, err] : failures) {
        SCOPED_TRACE(name);
        errno = 0;
        EXPECT_EQ(replace_file(name.c_str(), "new"), 0);
        EXPECT_EQ(errno, err);
    }
    EXPECT_EQ(get_file("ro.vor"), "old");
    EXPECT_TRUE(S_ISDIR(mode_of("dir.vor")));
    EXPECT_EQ(others({"ro.vor"}), "");
}

// A full disk: the file size limit makes the write fail part-way, in a child
// so that the limit stays there.
TEST_F(HostFiles, AFullDiskLeavesTheOldFile)
{
    std::string old(5000, 'o');
    put_file("full.vor", old);
    pid_t child = fork();
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit lim = {1000, 1000};
        setrlimit(RLIMIT_FSIZE, &lim);
        _exit(replace_file("full.vor", std::string(3000, 'n')) == 0 && errno == EFBIG ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the write should have failed with EFBIG";
    EXPECT_EQ(get_file("full.vor"), old);
    EXPECT_EQ(others({"full.vor"}), "");
}

TEST_F(HostFiles, TheSaveCommandReportsAFullDisk)
{
    put_file("full.vor", "old");
    pid_t child = fork();
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit lim = {10, 10};
        setrlimit(RLIMIT_FSIZE, &lim);
        edit_frozen("Hello, world<A-s>yfull.vor<Enter>yv");
        _exit(row_bytes(24, 1, 18) == "Error Saving File!" ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "no \"Error Saving File!\"";
    EXPECT_EQ(get_file("full.vor"), "old");
}

// Whether ok() holds when run as the user nobody, in a child.
bool as_nobody(bool (*ok)())
{
    pid_t child = fork();
    if (child == 0) {
        if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
        _exit(ok() ? 0 : 1);
    }
    int status = 0;
    return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Files that a rename would take from their owner, or whose directory takes
// no new file, are written over in place. Needs root to play another user.
TEST_F(HostFiles, AnotherUsersFileIsWrittenInPlace)
{
    if (geteuid() != 0) GTEST_SKIP() << "needs root";
    mkdir("open", 0777);
    mkdir("shut", 0755);
    for (const char *name : {"open/f.vor", "shut/f.vor"}) {
        put_file(name, "old");
        chmod(name, 0666);
    }
    chmod(dir.c_str(), 0755);
    EXPECT_TRUE(as_nobody([] { return replace_file("open/f.vor", "new1") && replace_file("shut/f.vor", "new2"); }));
    EXPECT_EQ(get_file("open/f.vor"), "new1");
    EXPECT_EQ(get_file("shut/f.vor"), "new2");
    struct stat st;
    ASSERT_EQ(stat("open/f.vor", &st), 0);
    EXPECT_EQ(st.st_uid, 0u);
    EXPECT_EQ(findfiles("open/*", true).size(), 1u);
}

// A name so long that ".NAME.XXXXXX" cannot be: still a new file and a
// rename (a new inode), never the old file written over.
TEST_F(HostFiles, LongNamesAreReplacedToo)
{
    for (size_t length : {248, 249, 255}) {
        std::string name(length, 'n');
        put_file(name, "old");
        struct stat before, after;
        ASSERT_EQ(stat(name.c_str(), &before), 0);
        ASSERT_EQ(replace_file(name.c_str(), "new"), 1) << length;
        ASSERT_EQ(stat(name.c_str(), &after), 0);
        EXPECT_NE(after.st_ino, before.st_ino) << length;
        EXPECT_EQ(get_file(name), "new");
        EXPECT_EQ(others({name}), "");
        unlink(name.c_str());
    }
}

// A small disk of the test's own, "disk" in its directory: tmpfs with these
// mount options. Mounting needs root; the tests skip without it.
struct SmallDisk {
    bool mounted;
    explicit SmallDisk(const char *options)
    {
        mkdir("disk", 0755);
        mounted = mount("tmpfs", "disk", "tmpfs", 0, options) == 0;
    }
    ~SmallDisk()
    {
        if (mounted) umount2("disk", MNT_DETACH);
    }
    // Takes the space that is left.
    static void fill()
    {
        int fd = open("disk/fill", O_WRONLY | O_CREAT, 0644);
        std::string block(4096, 'f');
        while (write(fd, block.data(), block.size()) > 0) {}
        close(fd);
    }
};

// Neither a full disk nor one without a free inode may turn a save into an
// in-place write: the old file stays whole and no temporary file is left.
TEST_F(HostFiles, AFullDiskNeverWritesOverTheOldFile)
{
    struct Case {
        const char *what, *options;
    };
    for (Case k : {Case{"no inode left", "size=64k,nr_inodes=2"}, Case{"no space left", "size=16k,nr_inodes=64"}}) {
        SCOPED_TRACE(k.what);
        SmallDisk disk(k.options);
        if (!disk.mounted) GTEST_SKIP() << "cannot mount a tmpfs here";
        put_file("disk/old.vor", "old");
        SmallDisk::fill();
        EXPECT_EQ(replace_file("disk/old.vor", std::string(8000, 'n')), 0);
        EXPECT_EQ(errno, ENOSPC);
        EXPECT_EQ(get_file("disk/old.vor"), "old");
        EXPECT_EQ(others({"old.vor", "fill"}, "disk/"), "");
    }
}

// Where only an in-place write can be (a directory that takes no file from
// us) and the disk is full, the old bytes are not cut away first.
TEST_F(HostFiles, InPlaceTheOldFileIsCutOnlyAfterTheWrite)
{
    if (geteuid() != 0) GTEST_SKIP() << "needs root";
    SmallDisk disk("size=16k,nr_inodes=64");
    if (!disk.mounted) GTEST_SKIP() << "cannot mount a tmpfs here";
    chmod(dir.c_str(), 0755);
    mkdir("disk/shut", 0755);
    put_file("disk/shut/f.vor", "old bytes");
    chmod("disk/shut/f.vor", 0666);
    SmallDisk::fill();
    EXPECT_TRUE(as_nobody([] { return replace_file("disk/shut/f.vor", std::string(8000, 'n')) == 0; }))
        << "the write should have failed";
    EXPECT_EQ(get_file("disk/shut/f.vor"), "old bytes");
    // With room, a shorter text leaves nothing of the longer old one.
    unlink("disk/fill");
    EXPECT_TRUE(as_nobody([] { return replace_file("disk/shut/f.vor", "new") == 1; }));
    EXPECT_EQ(get_file("disk/shut/f.vor"), "new");
}

// Bytes made as they are written, a piece at a time.
struct Making {
    int pieces;
    bool fails;  // gives up after them, as a stop does
};
char temp_slot[PATH_MAX];  // where replace_file keeps its temporary file's name
std::string kept;          // ... as it was while the bytes were made

bool make_pieces(const void *ctx, ByteSink out)
{
    auto &m = *static_cast<const Making *>(ctx);
    kept = filetest::exists(temp_slot) ? temp_slot : "";
    for (int i = 0; i < m.pieces; i++)
        if (!out.put(out.ctx, std::string(1000, 'm'))) return false;
    errno = EINTR;
    return !m.fails;
}

// They replace the file whole, or, when the making gives up half-way, not
// at all: no temporary file left, the maker's errno said. The temporary
// file's name is kept while it is there.
TEST_F(HostFiles, MadeBytesReplaceWholeOrNotAtAll)
{
    keep_temp_name(temp_slot, sizeof temp_slot);
    put_file("old.vor", "old");
    Making fails{100, true}, whole{100, false};
    EXPECT_EQ(replace_file("old.vor", ByteMaker{make_pieces, &fails}), 0);
    EXPECT_EQ(errno, EINTR);
    EXPECT_EQ(get_file("old.vor"), "old");
    EXPECT_TRUE(kept.starts_with(".old.vor.")) << kept;
    EXPECT_EQ(temp_slot, std::string());
    EXPECT_EQ(others({"old.vor"}), "");
    EXPECT_EQ(replace_file("old.vor", ByteMaker{make_pieces, &whole}), 1);
    EXPECT_EQ(get_file("old.vor"), std::string(100000, 'm'));
    EXPECT_EQ(temp_slot, std::string());
    keep_temp_name(nullptr, 0);
}

TEST_F(HostFiles, CreatingNeverOverwrites)
{
    put_file("there", "old");
    EXPECT_EQ(create_file("there", "new"), 0);
    EXPECT_EQ(get_file("there"), "old");
    EXPECT_EQ(create_file("fresh", "new"), 1);
    EXPECT_EQ(get_file("fresh"), "new");
}

// ----------------------------------------------------------- the rescue ---

TEST_F(HostFiles, TheDrawingIsKeptWhenTheEditorMustEnd)
{
    // The keys run out: the editor ends as on a hang-up.
    script_reset();
    script_keys(" Hi");
    EXPECT_EQ(script_run(vsketch_main, {}), 1);
    std::string saved = rescued("vsketch.save");
    EXPECT_TRUE(saved.starts_with("{B1{FGHi\r\n")) << saved;
    EXPECT_EQ(std::count(saved.begin(), saved.end(), '\n'), 24);
    EXPECT_EQ(script_notes(), "vsketch: the drawing was saved to vsketch.save\n");

    // Never over an earlier one.
    script_reset();
    script_keys(" Ho");
    script_run(vsketch_main, {});
    EXPECT_EQ(rescued("vsketch.save"), saved);
    EXPECT_TRUE(rescued("vsketch-1.save").starts_with("{B1{FGHo\r\n"));

    // Beside the current file, with the dialog's texts left out.
    mkdir("art", 0755);
    put_file("art/menu.vor", "menu\r\n");
    script_reset();
    script_keys(" <A-s>yn");
    script_run(vsketch_main, {"art/menu.vor"});
    saved = rescued("art/menu.vor.save");
    EXPECT_TRUE(saved.starts_with("{B1{FGmenu\r\n      \r\n")) << saved;
    EXPECT_EQ(saved.find("File"), std::string::npos);
    EXPECT_EQ(script_notes(), "vsketch: the drawing was saved to art/menu.vor.save\n");
}

// The rescue is an XBin with the record behind it, which holds the whole
// picture: every glyph in every colour, column 80, bright backgrounds with
// iCE, blank rows at the bottom, the SAUCE record; vsketch loads it back
// as it was.
TEST_F(HostFiles, TheRescueLoadsBackWhole)
{
    Picture all;
    grow_picture(all, 30);
    for (int i = 0; i < 24 * SCREEN_W; i++) all.rows[i / SCREEN_W][i % SCREEN_W] = Cell{static_cast<uint8_t>(i), static_cast<uint8_t>(i * 7)};
    all.ice = true;
    Sauce said;
    said.title = "All of it";
    said.comments = {"every glyph in every colour"};
    ASSERT_TRUE(write_picture("all.xb", *format_named("xb"), all, &said).ok());
    const struct {
        const char *what;
        std::vector<std::string> args;
        std::string keys, rescue;
    } cases[] = {
        {"a loaded XBin with its record", {"all.xb"}, " typed<End>!", "all.xb.save"},
        {"a new drawing with iCE switched on", {}, " <A-n>" + repeat("<C-Right>", 12) + "bright<End>x", "vsketch.save"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        script_reset();
        script_keys(c.keys);
        EXPECT_EQ(script_run(vsketch_main, c.args), 1);
        const Picture was = E.pic;
        const bool ice = E.ice;
        const std::string bytes = get_file(c.rescue);
        EXPECT_TRUE(bytes.starts_with("XBIN\x1a"));
        std::optional<Sauce> record = readsauce(bytes);
        EXPECT_EQ(record.has_value(), was.sauce.has_value());
        script_reset();
        script_keys(" ");
        script_run(vsketch_main, {c.rescue});
        EXPECT_TRUE(E.pic.rows == was.rows);
        EXPECT_EQ(E.ice, ice);
        EXPECT_FALSE(E.file_cut);
        if (!record) continue;
        EXPECT_EQ(record->data_type, XBIN_DATA);
        ASSERT_TRUE(E.pic.sauce);
        EXPECT_EQ(E.pic.sauce->title, said.title);
        EXPECT_EQ(E.pic.sauce->comments, said.comments);
    }
}

// A device is no place for a rescue file: "vsketch /dev/null" (here through
// a link) keeps the drawing where a nameless one would go.
TEST_F(HostFiles, NoRescueFileBesideADevice)
{
    symlink("/dev/null", "null");
    script_reset();
    script_keys("  Hi");  // the title box, then the note that a device is no drawing file
    script_run(vsketch_main, {"null"});
    EXPECT_FALSE(exists("null.save"));
    EXPECT_TRUE(rescued("vsketch.save").starts_with("{B1{FGHi\r\n"));
    EXPECT_EQ(script_notes(), "vsketch: the drawing was saved to vsketch.save\n");
}

}  // namespace
