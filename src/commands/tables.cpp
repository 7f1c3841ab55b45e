// tables.cpp - the BBS display codes the browser offers, with one line of
// explanation each for the sysop choosing among them.
#include <string_view>

#include "commands/meta.h"

namespace {

// ------------------------------------------------------ derived lines ---
// The separators and the padded names are built from the bare category
// names at compile time, so a name can never disagree with its heading.

constexpr std::array<std::string_view, CATEGORY_COUNT> category_names = {
    "System Related",       "User Related",      "Message Area Related", "File Area Related",
    "Library Area Related", "Time/Date Related", "Input Related",        "Download/Upload Stats",
    "Miscellaneous",        "Quorvex .97 meta-display translation table",
};

// A zero-terminated line of exactly N characters.
template <int N>
struct Line {
    // The extra character holds the closing zero, so s can be handed out as a plain C string while
    // the visible width stays exactly N. The array sits in a struct because a function can't
    // return a bare array, and the builders below return a whole line by value at compile time. N
    // is part of the type, so a description line and a category line can't be assigned to one
    // another by mistake.
    char s[N + 1];
};

// A separator's description: the title closed by "──", pushed right by
// enough "─" to fill the line. An empty title gives a plain rule.
constexpr Line<DESCRIPTION_MAX> heading_line(std::string_view title)
{
    // The empty braces zero all DESCRIPTION_MAX + 1 characters. The loops below write only indexes
    // 0 to DESCRIPTION_MAX - 1, so the zero at the end is the terminator, and no later step sets
    // it.
    Line<DESCRIPTION_MAX> l{};
    // Index where the title starts, leaving two places after it. "User Related" has 12 characters,
    // so lead is DESCRIPTION_MAX - 14; the title ends at DESCRIPTION_MAX - 3 and the last two
    // places keep their "─". The title may have at most DESCRIPTION_MAX - 2 characters: a longer
    // one makes lead negative, and the write before the array then stops the build, because the
    // results are constexpr. The longest heading, "Download/Upload Stats", has 21 and so needs a
    // width of at least 23.
    const int lead = DESCRIPTION_MAX - 2 - static_cast<int>(title.size());
    // The whole line is ruled first and the title then written over it, so neither the stretch
    // before the title nor the two closing places need a loop of their own. 0xC4 is "─" in the DOS
    // character set (code page 437), one byte per column, unlike its UTF-8 form. Where char is
    // signed the byte reads as -60, so code that wants the character number 196 has to go through
    // unsigned char.
    for (int i = 0; i < DESCRIPTION_MAX; i++) l.s[i] = '\xC4';
    // This has to come after the ruling, which would otherwise wipe out the title. The size is
    // cast to int so that it is compared with i as a signed number.
    for (int i = 0; i < static_cast<int>(title.size()); i++) l.s[lead + i] = title[i];
    return l;
}

// A category name filled up with spaces to the width between two bars.
constexpr Line<CATEGORY_WIDTH> padded_line(std::string_view name)
{
    // Zeroed for the terminator, as in heading_line: the loop stops at CATEGORY_WIDTH - 1 and
    // leaves s[CATEGORY_WIDTH] at zero.
    Line<CATEGORY_WIDTH> l{};
    // The test on the size comes before name[i] is read, so a short name is never read past its
    // end. "Miscellaneous" has 13 characters: indexes 0 to 12 take its letters and everything from
    // 13 on is a space. A name longer than CATEGORY_WIDTH is cut at the width without an error,
    // unlike a title too long for heading_line. The longest name here is the last one, with 42
    // characters, so the width has to be at least 42 to show it whole.
    for (int i = 0; i < CATEGORY_WIDTH; i++) l.s[i] = i < static_cast<int>(name.size()) ? name[i] : ' ';
    return l;
}

// A constexpr object needs its value in one initializer, so the loop runs in a lambda that is
// called on the spot. There is one line fewer than there are categories because no heading in
// meta_table opens the last one. heading(c) therefore takes 0 to CATEGORY_COUNT - 2; a larger c in
// meta_table fails to compile, since that table is constinit and the index would be out of range.
constexpr auto headings = [] {
    std::array<Line<DESCRIPTION_MAX>, CATEGORY_COUNT - 1> a{};
    // Index i means the same category in category_names, headings, padded_names, meta_categories
    // and meta_category_first. Moving a name in category_names changes the titles heading(c)
    // gives, so the groups of meta_table and the starts in meta_category_first have to move with
    // it.
    for (int i = 0; i < CATEGORY_COUNT - 1; i++) a[i] = heading_line(category_names[i]);
    return a;
}();

// Built once at namespace scope and shared by all the rule rows of verifier_meta_table, whose
// groups are divided but carry no titles of their own.
constexpr Line<DESCRIPTION_MAX> plain_rule = heading_line("");

// These lines are the storage behind meta_categories, which holds only pointers to them. They have
// to stay an object of static lifetime: lines built inside the lambda of meta_categories would be
// gone when it returned. Unlike headings, this array covers the last category too, since it needs
// a name even without a heading.
constexpr auto padded_names = [] {
    std::array<Line<CATEGORY_WIDTH>, CATEGORY_COUNT> a{};
    for (int i = 0; i < CATEGORY_COUNT; i++) a[i] = padded_line(category_names[i]);
    return a;
}();

// The row that opens category c of meta_table.
constexpr MetaRow heading(int c) { return {META_SEPARATOR, headings[c].s}; }

// A row that divides verifier_meta_table into groups.
constexpr MetaRow rule = {META_SEPARATOR, plain_rule.s};

}  // namespace

// Wrapping the code in a string_view makes == compare characters. Comparing two char pointers
// would compare addresses, and equal literals are not bound to share one. The same test serves
// both tables, as heading(c) and rule both carry META_SEPARATOR, so no real display code may be
// spelled like it.
bool meta_separator(const MetaRow &row) { return std::string_view(row.code) == META_SEPARATOR; }

// constinit makes the compiler refuse any initializer that would have to run at startup. The
// pointers are therefore in place before dynamic initialization begins, and static objects
// elsewhere can read them whatever the order of their own setup.
constinit const std::array<const char *, CATEGORY_COUNT> meta_categories = [] {
    std::array<const char *, CATEGORY_COUNT> a{};
    // Each entry points at a zero-terminated string of exactly CATEGORY_WIDTH characters, trailing
    // spaces included. The strings belong to padded_names and must not be freed.
    for (int i = 0; i < CATEGORY_COUNT; i++) a[i] = padded_names[i].s;
    return a;
}();

// Index in meta_table of each category's separator row; its first code is one further on. A
// category ends where the next begins, and the last one listed runs to the end of the table. User
// Related opens at row 10 and has 75 codes, so the next starts at 10 + 1 + 75 = 86; Input Related
// has one code, so 159 is followed by 161. The numbers are written by hand: a code added to or
// taken from a category shifts every later start by one, and META_COUNT has to follow as well. Too
// many rows for it fail to compile, but too few leave empty ones at the end.
constinit const std::array<int, CATEGORY_COUNT - 1> meta_category_first = {0, 10, 86, 140, 143, 146, 159, 161, 172};

// ------------------------------------------------------- the BBS's own ---
// Fixed-width variants say their width and alignment, so a screen can be
// laid out in columns; flags print a text of the BBS's language file.

constinit const std::array<MetaRow, META_COUNT> meta_table = {{
    heading(0),
    {"{S0", "Number of calls to the BBS"},
    {"{S1", "Name of the BBS"},
    {"{S2", "Node number of this line"},
    {"{S3", "Number of users in the user file"},
    {"{S4", "Number of calls today"},
    {"{S5", "Name of the last caller"},
    {"{S6", "BBS software name and version"},
    {"{S7", "SysOp name"},
    {"{S8", "Connect speed of the current call (bps)"},

    heading(1),
    {"{U0", "User name"},
    {"{U1", "Alias (handle)"},
    {"{U2", "City/State"},
    {"{U3", "Home/Voice phone number"},
    {"{U4", "Business/Data phone number"},
    {"{U5", "Birth date"},
    {"{U6", "Security level"},
    {"{U7", "Number of calls by the user"},
    {"{U8", "Date of last call"},
    {"{U9", "Date of first call"},
    {"{UA", "Uploaded # of files"},
    {"{UB", "Uploaded K"},
    {"{UC", "Downloaded # of files"},
    {"{UD", "Downloaded K"},
    {"{UE", "Downloaded K today"},
    {"{UF", "Number of messages posted"},
    {"{UG", "Minutes used today"},
    {"{UH", "Time limit per day (minutes)"},
    {"{UI", "Time limit per call (minutes)"},
    {"{UJ", "Screen length (lines per page)"},
    {"{UK", "Net credit"},
    {"{UL", "Expiration date of the subscription"},
    {"{UM", "Security level after expiration"},
    {"{UN", "User record number"},
    {"{UO", "Default file transfer protocol"},
    {"{UP", "Flags 1 (bit flags as integer)"},
    {"{UQ", "Flags 2 (bit flags as integer)"},
    {"{UR", "Flags 3 (bit flags as integer)"},
    {"{US", "Flags 4 (bit flags as integer)"},
    {"{UT", "Group number"},
    {"{UU", "Language in use"},
    {"{UV", "Terminal emulation (TTY/ANSI/AVATAR)"},
    {"{UW", "Street address"},
    {"{UX", "Zip/Postal code"},
    {"{UY", "SysOp's comment on the user"},
    {"{UZ", "Minutes in the time bank"},
    {"{V3", "Security level (5 chars, right)"},
    {"{V4", "Number of calls (9 chars, right)"},
    {"{V5", "Messages posted (9 chars, right)"},
    {"{V6", "Downloaded # of files (9 chars, right)"},
    {"{V7", "Uploaded # of files (9 chars, right)"},
    {"{V8", "Downloaded K (9 chars, right)"},
    {"{V9", "Uploaded K (9 chars, right)"},
    {"{VA", "Minutes used today (5 chars, right)"},
    {"{VB", "Time limit per day (5 chars, right)"},
    {"{VC", "Net credit (9 chars, right)"},
    {"{VD", "Date of last call (8 chars, left)"},
    {"{VE", "Birth date (8 chars, left)"},
    {"{VF", "name  (36 chars, left)"},
    {"{VG", "Alias (36 chars, left)"},
    {"{VH", "City/State (25 chars, left)"},
    {"{VI", "Home/Voice phone (15 chars, left)"},
    {"{VJ", "Business/Data phone (15 chars, left)"},
    {"{VK", "SysOp's comment (40 chars, left)"},
    {"{O7", "Date of last new files scan"},
    {"{O9", "Date of last password change"},
    {"{P1", "Upload/Download ratio (files)"},
    {"{P2", "Upload/Download ratio (K)"},
    {"{P3", "Days until the subscription expires"},
    {"{P4", "Calls by the user today"},
    {"{P5", "Times the user paged the SysOp this call"},
    {"{PF", "First name"},
    {"{Q9", "Last name"},
    {"{QA", "Age in years (from the birth date)"},
    {"{QB", "Sex (Male/Female)"},
    {"{O1", "ANSI (ON/OFF)"},
    {"{O2", "More prompt (ON/OFF)"},
    {"{O3", "Clear screen codes (ON/OFF)"},
    {"{O4", "Hot keys (ON/OFF)"},
    {"{O5", "Full-screen editor (ON/OFF)"},
    {"{O6", "Expert mode (ON/OFF)"},
    {"{P6", "Mail check at logon (ON/OFF)"},
    {"{P7", "New files scan at logon (ON/OFF)"},
    {"{P8", "Do not disturb (ON/OFF)"},
    {"{PE", "AVATAR graphics (ON/OFF)"},

    heading(2),
    {"{M0", "Name of message area"},
    {"{M1", "Number of message area"},
    {"{M2", "Number of msgs in area"},
    {"{M3", "Current msg number"},
    {"{M4", "Highest msg number in area"},
    {"{M5", "Last msg read in area"},
    {"{M6", "Msg from (name of the writer)"},
    {"{M7", "Msg to (name of the addressee)"},
    {"{M8", "Msg subject"},
    {"{M9", "Msg date written"},
    {"{MA", "Msg time written"},
    {"{MB", "Msg date read by the addressee"},
    {"{MC", "Number of the msg this one replies to"},
    {"{MD", "Number of the next reply to this msg"},
    {"{ME", "Msg origin network address"},
    {"{MF", "Msg destination network address"},
    {"{MG", "Msg private flag (language text if private, another if not)"},
    {"{MH", "Msg read flag (text #353 if read, #354 if not)"},
    {"{MI", "Msg deleted flag (language text if deleted, another if not)"},
    {"{MJ", "Msg size in bytes"},
    {"{MK", "Number of replies to this msg"},
    {"{ML", "Msg area type (Local/Echomail/Netmail)"},
    {"{MM", "Msg area echo tag"},
    {"{MN", "Msg area description"},
    {"{MO", "Msg area read security level"},
    {"{MP", "Msg area write security level"},
    {"{MQ", "Msg area moderator name"},
    {"{MR", "Number of new msgs in area"},
    {"{MS", "Number of msgs to the user in area"},
    {"{MT", "Msg area origin line"},
    {"{MU", "Msg area network address (AKA)"},
    {"{MV", "Msg area maximum number of msgs kept"},
    {"{MW", "Msg area maximum age of msgs kept (days)"},
    {"{MX", "Number of message areas on the BBS"},
    {"{MY", "Msg area group name"},
    {"{A2", "Msg attribute Crash (ON/OFF)"},
    {"{A3", "Msg attribute Received (ON/OFF)"},
    {"{A4", "Msg attribute Sent (ON/OFF)"},
    {"{A5", "Msg attribute File attached (ON/OFF)"},
    {"{A6", "Msg attribute In transit (ON/OFF)"},
    {"{A7", "Msg attribute Orphan (ON/OFF)"},
    {"{A8", "Msg attribute Kill/Sent (ON/OFF)"},
    {"{A9", "Msg attribute Local (ON/OFF)"},
    {"{AA", "Msg attribute Hold (ON/OFF)"},
    {"{AB", "Msg attribute Return receipt requested (ON/OFF)"},
    {"{Q1", "Msg area name  (M0??\?)"},
    {"{Q2", "Msg area number in area lists"},
    {"{Q3", "Number of msgs in area, in area lists"},
    {"{Q4", "Last msg read in area, in area lists"},
    {"{Q7", "prints '*' if last read is less than current # of msgs."},
    {"{Q8", "Number of unread msgs in area, in area lists"},
    {"{QC", "Msg area echo tag, in area lists"},
    {"{QD", "Msg area description, in area lists"},

    heading(3),
    {"{A0", "File Area name"},
    {"{A1", "File Area number"},

    heading(4),
    {"{L0", "Library Area name"},
    {"{L1", "Library Area number"},

    heading(5),
    {"{T0", "Minutes left in session"},
    {"{T1", "????"},
    {"{T2", "Minutes used in session"},
    {"{D0", "Date  (MM-DD-YY)"},
    {"{D1", "Time  (HH:MM)"},
    {"{D2", "Day of week"},
    {"{D3", "Month name"},
    {"{D4", "Day of month"},
    {"{D5", "Year  (4 digits)"},
    {"{D6", "Date  (DD Mon YYYY)"},
    {"{D7", "Time  (HH:MM:SS)"},
    {"{D8", "Date/Time  (Dayofweek Month Dayofmonth HH:MM:SS Year)"},

    heading(6),
    {"{I0", "Copies in last user input"},

    heading(7),
    {"{K0", "Uploaded bytes (total)"},
    {"{K1", "Downloaded bytes (total)"},
    {"{K2", "Uploaded bytes today"},
    {"{K3", "Downloaded bytes today"},
    {"{K4", "Uploaded files today"},
    {"{K5", "Downloaded files today"},
    {"{K6", "Download limit per day (K)"},
    {"{K7", "K left to download today"},
    {"{K9", "Download limit per day (files)"},
    {"{KA", "Files left to download today"},

    heading(8),
    {"{H0", "Cursor to the top left corner of the screen"},
    {"{LN", "Start a new line (CR/LF)"},
    {"{PA", "cycle thru color scheme and return next ANSI color in cycle"},
    {"{PB", "restart the color cycle and return its first ANSI color"},
    {"{PC", "current ANSI color of the color scheme, without cycling"},
    {"{PD", "Pause until the caller presses a key"},
    {"{PG", "Beep (sends a bell to the caller)"},
    {"{PH", "Pause for one second"},
    {"{Q5", "Press [Enter] prompt (text of the language file)"},
    {"{Q6", "More prompt (text of the language file)"},
    {"{QF", "Turn the more prompt off for the rest of the screen"},
    {"{QG", "Turn the more prompt back on"},
    {"{CL", "Clear to end of line"},
    {"{CS", "Clear screen"},
    {"{QE", "End of display (the rest of the file is not shown)"},
}};

// -------------------------------------------------- callback verifier ---
// Quorvex calls the user back at the number given; its codes show the
// number as it stands, the counters of its questions and the user's values
// before verification changed them.

constinit const std::array<MetaRow, VERIFIER_COUNT> verifier_meta_table = {{
    {"{PHONENUMBER}", "The phone number currently being stored by Quorvex"},
    {"{VERSION}", "Version     - version number of Quorvex"},
    {"{COUNTRY}", "Country     - pulled from Quorv-Configuration.97"},
    {"{DEF_CHAR}", "DefaultChar - shown for digits not yet entered (the '_')"},
    {"{FIRSTNAME}", "FirstName   - first name of the user being verified"},
    rule,
    {"{AC}", "Specified area code     (###-___-____)"},
    {"{PREFIX}", "Specified prefix        (___-###-____)"},
    {"{CABOOSE}", "Specified caboose       (___-___-####)"},
    rule,
    {"{PHONE9}", "PhoneNine   (Home/Voice phone)"},
    {"{PHONE10}", "PhoneTen    (Business/Data phone)"},
    {"{PHONE11}", "PhoneEleven (Fax phone)"},
    {"{PHONE12}", "PhoneTwelve (Alternate phone)"},
    {"{COUNTRYPHONECODE}", "CountryPhoneCode pulled from Quorv--Configuration.97"},
    rule,
    {"{NAME_CNT}", "NameCount - Number of times user has attempted to enter name"},
    {"{PASS_CNT}", "PassCount - Number of times user has attempted the password"},
    {"{BRTH_CNT}", "BirthCount - Number of times user has attempted birth date"},
    rule,
    {"{TRANSLATEDPHONE}", "TranslatedPhone - the number after dialing translation"},
    {"{CALLTYPE}", "CallType        - Local or Long distance call"},
    rule,
    {"{MONDAY1}", "Monday1         - Monday's    timetable #1"},
    {"{MONDAY2}", "Monday2                                 #2"},
    {"{TUESDAY1}", "Tuesday1        - Tuesday's   timetable #1"},
    {"{TUESDAY2}", "Tuesday2                                #2"},
    {"{WEDNESDAY1}", "Wednesday1      - Wednesday's timetable #1"},
    {"{WEDNESDAY2}", "Wednesday2                              #2"},
    {"{THURSDAY1}", "Thursday1       - Thursday's  timetable #1"},
    {"{THURSDAY2}", "Thursday2                               #2"},
    {"{FRIDAY1}", "Friday1         - Friday's    timetable #1"},
    {"{FRIDAY2}", "Friday2                                 #2"},
    {"{SATURDAY1}", "Saturday1       - Saturday's  timetable #1"},
    {"{SATURDAY2}", "Saturday2                               #2"},
    {"{SUNDAY1}", "Sunday1         - Sunday's    timetable #1"},
    {"{SUNDAY2}", "Sunday2                                 #2"},
    rule,
    {"{PRE9C}", "Prefix9C        - dialed before a PhoneNine number"},
    {"{PRE10C}", "Prefix10C       - dialed before a PhoneTen number"},
    {"{PRE11C}", "Prefix11C       - dialed before a PhoneEleven number"},
    {"{PRE12C}", "Prefix12C       - dialed before a PhoneTwelve number"},
    {"{LOCATION}", "Location         - pulled from Quorv-Configuration.97"},
    {"{DEF_AC}", "DefaultAreaCode  - pulled from Quorv-Configuration.97"},
    rule,
    {"{DATE_FMT}", "DateFormat  - date order pulled from Quorv-Configuration.97"},
    {"{DATE_PT1}", "DatePart1   - first part of a date, as DateFormat orders it"},
    {"{DATE_PT2}", "DatePart2   - second part of a date"},
    {"{DATE_PT3}", "DatePart3   - third part of a date"},
    rule,
    {"{TRY_NUMBER}", "TryNumber     - number of the current call back attempt"},
    {"{NUMBER_TO_DIAL}", "NumberToDial  - the number exactly as sent to the modem"},
    {"{MODEM_RESPONSE}", "ModemResponse - last result string from the modem"},
    rule,
    {"{N}", "No   key of the Yes/No questions (upper case)"},
    {"{Y}", "Yes  key of the Yes/No questions (upper case)"},
    {"{Q}", "Quit key of the questions (upper case)"},
    {"{n}", "No   key of the Yes/No questions (lower case)"},
    {"{y}", "Yes  key of the Yes/No questions (lower case)"},
    {"{q}", "Quit key of the questions (lower case)"},
    rule,
    {"{1}", "Choice 1 key of the Quorvex menus"},
    {"{2}", "Choice 2 key of the Quorvex menus"},
    {"{3)", "Choice 3 key of the Quorvex menus"},
    {"{4)", "Choice 4 key of the Quorvex menus"},
    {"{5)", "Choice 5 key of the Quorvex menus"},
    rule,
    {"{OLDCOLOR}", "OldColor   ** Not Yet Implimented! **"},
    rule,
    {"{ORIGINAL_GROUP}", "User's Group Numbr when entering the Quorv"},
    {"{ORIGINAL_INBANK}", "User's Time in Bank when entering the Quorv"},
    {"{ORIGINAL_MAXBANK}", "User's Maximum Bank time when entering the Quorv"},
    {"{ORIGINAL_SEC1}", "User's Security 1 when entering the Quorv"},
    {"{ORIGINAL_SEC2}", "User's Security 2 when entering the Quorv"},
    {"{ORIGINAL_NETCREDIT}", "User's Net Credit when entering the Quorv"},
    {"{ORIGINAL_TIMEPERDAY}", "User's Time per Day when entering the Quorv"},
    {"{ORIGINAL_TIMEPERCALL}", "User's Time per Call when entering the Quorv"},
    {"{ORIGINAL_MAXUPK}", "User's Max Upload K per day when entering the Quorv"},
    {"{ORIGINAL_MAXDNK}", "User's Max Download K per day when entering the Quorv"},
    {"{ORIGINAL_ULDLRATIO}", "User's Upload/Download ratio when entering the Quorv"},
    {"{GROUP_NUMBER}", "Group Number Quorvex gives the user once verified"},
    {"{ULDLRATIO}", "Upload/Download ratio Quorvex gives the user"},
    {"{MAXUPK}", "Maximum Upload K per day for the user."},
    {"{MAXDNK}", "Maximum Download K per day for the user."},
}};
