// Covers: desktop/help (the help pages installed with the program).
// Every help context and topic the program's code names has its page in
// desktop/help, and every link between the pages leads to a page.
//
// The contexts are read from the code, not from a list kept by hand, so a
// window added later is checked as soon as it names its context. A help
// context is an integer literal found
//   - among the arguments of a call whose name holds "Help"
//     (SetHelpContext(150), Application->HelpContext(zone ? 693 : 622)),
//   - on the right of "=" after a name that holds "Help" or "help", when the
//     right side calls nothing (t.HelpNew = 661, .helpContext = 161,
//     kHelp[19] = {0, 1310, ...}),
//   - as the argument of an integer parameter named help... of a function
//     or constructor (TOptionDialog(owner, "Backup Options", 301, ...)),
//   - in the column of an integer member named help... in a brace-made
//     table of its struct ({'X', "Find Box", 815}).
// A topic is the text given to HelpJump or OpenHelpTopic; a help file named
// by a text in the call (ShowHtmlHelp(HelpFolder() + "/Overview", 100))
// is a folder of its own below desktop/help.
//
// Adding a window with a new help context: write desktop/help/<context>.html
// (copy a neighbour's page for its frame and style sheet; a context that
// shares a page, as the modes of one editor do, is a page that only sends
// the reader on, as 613.html does). The install rules take every file of
// the folder; nothing else is to be changed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct TSource {
  std::string name;
  std::string text;
};

// A page the code asks for (relative to the help folder) and where.
struct THelpRef {
  std::string page;
  std::string where;
};

bool IsWord(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// The code without its comments (blanked, newlines kept), and the same
// again with the insides of its string and character literals blanked, so
// that brackets and digits inside them count for nothing.
struct TCode {
  std::string text;  // comments blanked
  std::string bare;  // comments and literal texts blanked
};

TCode Clean(const std::string& in) {
  TCode out{in, in};
  auto blank = [&](size_t from, size_t to, bool both) {
    for (size_t i = from; i < to && i < in.size(); ++i) {
      if (in[i] == '\n') continue;
      out.bare[i] = ' ';
      if (both) out.text[i] = ' ';
    }
  };
  size_t i = 0;
  while (i < in.size()) {
    if (in.compare(i, 2, "//") == 0) {
      size_t end = in.find('\n', i);
      if (end == std::string::npos) end = in.size();
      blank(i, end, true);
      i = end;
    } else if (in.compare(i, 2, "/*") == 0) {
      size_t end = in.find("*/", i + 2);
      end = end == std::string::npos ? in.size() : end + 2;
      blank(i, end, true);
      i = end;
    } else if (in[i] == 'R' && i + 1 < in.size() && in[i + 1] == '"' &&
               (i == 0 || !IsWord(in[i - 1]))) {
      size_t open = in.find('(', i + 2);
      if (open == std::string::npos) break;
      std::string close = ")" + in.substr(i + 2, open - i - 2) + "\"";
      size_t end = in.find(close, open);
      end = end == std::string::npos ? in.size() : end;
      blank(open + 1, end, false);
      i = end + close.size();
    } else if (in[i] == '"' ||
               (in[i] == '\'' &&
                (i == 0 || !std::isxdigit(static_cast<unsigned char>(in[i - 1]))))) {
      // (a quote after a hex digit is a digit separator)
      const char quote = in[i];
      size_t j = i + 1;
      while (j < in.size() && in[j] != quote && in[j] != '\n') j += in[j] == '\\' ? 2 : 1;
      blank(i + 1, j, false);
      i = j + 1;
    } else {
      ++i;
    }
  }
  return out;
}

bool Opens(char c) {
  return c == '(' || c == '[' || c == '{';
}
bool Closes(char c) {
  return c == ')' || c == ']' || c == '}';
}

// The position just after the bracket that closes the one at `open`.
size_t Matching(const std::string& s, size_t open) {
  int depth = 0;
  for (size_t i = open; i < s.size(); ++i) {
    if (Opens(s[i])) ++depth;
    if (Closes(s[i]) && --depth == 0) return i + 1;
  }
  return s.size();
}

struct TRange {
  size_t from, to;
};

std::string Trim(const std::string& s, TRange r) {
  while (r.from < r.to && std::isspace(static_cast<unsigned char>(s[r.from]))) ++r.from;
  while (r.to > r.from && std::isspace(static_cast<unsigned char>(s[r.to - 1]))) --r.to;
  return s.substr(r.from, r.to - r.from);
}

// The pieces of [from, to) between top-level separators; with `angles`,
// "<...>" after a name nests too (template arguments).
std::vector<TRange> Split(const std::string& s, TRange r, char separator, bool angles = false) {
  std::vector<TRange> parts;
  int depth = 0;
  size_t start = r.from;
  for (size_t i = r.from; i < r.to; ++i) {
    const char c = s[i];
    if (Opens(c) || (angles && c == '<' && i > 0 && IsWord(s[i - 1]))) ++depth;
    if (Closes(c) || (angles && c == '>' && depth > 0)) --depth;
    if (c == separator && depth == 0) {
      parts.push_back({start, i});
      start = i + 1;
    }
  }
  // (nothing after the last separator: a trailing comma)
  if (!Trim(s, {start, r.to}).empty()) parts.push_back({start, r.to});
  return parts;
}

// The integer literals of a range (not a part of a name, a hex or
// floating-point number, nor negative), without 0: no context.
std::vector<int> Numbers(const std::string& s, TRange r) {
  std::vector<int> found;
  for (size_t i = r.from; i < r.to; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(s[i]))) continue;
    size_t j = i;
    while (j < r.to && std::isdigit(static_cast<unsigned char>(s[j]))) ++j;
    const bool before = i > 0 && (IsWord(s[i - 1]) || s[i - 1] == '.' || s[i - 1] == '-');
    const bool after = j < s.size() && (IsWord(s[j]) || s[j] == '.');
    if (!before && !after) {
      const int n = std::stoi(s.substr(i, j - i));
      if (n != 0) found.push_back(n);
    }
    i = j;
  }
  return found;
}

// The string literals of a range, from the code with its literals.
std::vector<std::string> Texts(const TCode& code, TRange r) {
  std::vector<std::string> found;
  for (size_t i = r.from; i < r.to; ++i) {
    if (code.bare[i] != '"') continue;
    size_t j = code.bare.find('"', i + 1);
    if (j == std::string::npos || j >= r.to) break;
    found.push_back(code.text.substr(i + 1, j - i - 1));
    i = j;
  }
  return found;
}

// A help file's name as a folder of pages: "/Overview" and "Overview.CHM"
// are "Overview".
std::string FolderOf(std::string name) {
  while (!name.empty() && name.front() == '/') name.erase(0, 1);
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.erase(dot);
  return name;
}

struct TDeclared {
  size_t index;  // of the parameter or member
  size_t count;  // parameters (members: unused)
};

// Integer parameters named help... of the functions and constructors.
void CollectParameters(const TCode& code, std::multimap<std::string, TDeclared>& out) {
  static const std::regex name(R"(\b([A-Za-z_]\w*)\s*\()");
  static const std::regex helpParameter(R"(\bint\w*\s+[Hh]elp\w*\s*(=.*)?$)");
  static const std::set<std::string> keywords = {"if",     "for",    "while", "switch",
                                                 "return", "sizeof", "catch"};
  const std::string& s = code.bare;
  for (auto it = std::sregex_iterator(s.begin(), s.end(), name); it != std::sregex_iterator();
       ++it) {
    const std::string function = it->str(1);
    if (keywords.count(function) || function.find("Help") != std::string::npos) continue;
    const size_t open = static_cast<size_t>(it->position(0) + it->length(0)) - 1;
    const size_t close = Matching(s, open) - 1;
    if (s.substr(open, close - open).find("elp") == std::string::npos) continue;
    const auto params = Split(s, {open + 1, close}, ',', true);
    for (size_t i = 0; i < params.size(); ++i)
      if (std::regex_search(Trim(s, params[i]), helpParameter))
        out.insert({function, {i, params.size()}});
  }
}

// Strips template arguments ("std::array<int, 4> x" -> "std::array x").
std::string WithoutTemplateArguments(const std::string& s) {
  std::string out;
  int depth = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '<' && i > 0 && IsWord(s[i - 1]))
      ++depth;
    else if (s[i] == '>' && depth > 0)
      --depth;
    else if (depth == 0)
      out += s[i];
  }
  return out;
}

// Integer data members named help... of the structs and classes, by their
// place in an aggregate's brace initialisation (bases first).
void CollectMembers(const TCode& code, std::multimap<std::string, TDeclared>& out) {
  static const std::regex head(R"(\b(struct|class)\s+(\w+)\s*(final\s*)?(:[^{;()]*)?\{)");
  static const std::regex skipped(R"(^(using|typedef|friend|static|enum|struct|class|template)\b)");
  static const std::regex label(R"(^(public|private|protected)\s*:)");
  static const std::regex helpMember(R"(^[Hh]elp\w*$)");
  const std::string& s = code.bare;
  for (auto it = std::sregex_iterator(s.begin(), s.end(), head); it != std::sregex_iterator();
       ++it) {
    const auto& m = *it;
    size_t index = m.length(4) ? Split(s,
                                       {static_cast<size_t>(m.position(4)) + 1,
                                        static_cast<size_t>(m.position(4) + m.length(4))},
                                       ',', true)
                                     .size()
                               : 0;
    const size_t open = static_cast<size_t>(m.position(0) + m.length(0)) - 1;
    const size_t close = Matching(s, open) - 1;
    // Member statements: split at top-level ";", and after the body of a
    // member function.
    std::vector<std::string> statements;
    std::string current;
    int depth = 0;
    for (size_t i = open + 1; i < close; ++i) {
      const char c = s[i];
      current += c;
      if (Opens(c)) ++depth;
      if (Closes(c)) --depth;
      const bool body = c == '}' && depth == 0 && current.find('(') < current.find('{');
      if ((c == ';' && depth == 0) || body) {
        statements.push_back(current);
        current.clear();
      }
    }
    for (std::string statement : statements) {
      std::smatch l;
      statement = Trim(statement, {0, statement.size()});
      while (std::regex_search(statement, l, label))
        statement = Trim(statement, {static_cast<size_t>(l.length(0)), statement.size()});
      if (!statement.empty() && statement.back() == ';') statement.pop_back();
      statement = WithoutTemplateArguments(statement);
      if (statement.empty() || std::regex_search(statement, skipped)) continue;
      const size_t stop = std::min(statement.find('='), statement.find('{'));
      if (statement.find('(') < stop) continue;  // a function or a constructor
      const auto declarators = Split(statement, {0, statement.size()}, ',');
      const bool integer = std::regex_search(statement.substr(0, std::min(stop, statement.size())),
                                             std::regex(R"(\bint\w*\b)"));
      for (const TRange& d : declarators) {
        std::string declarator = Trim(statement, d);
        declarator = declarator.substr(
            0, std::min({declarator.find('='), declarator.find('{'), declarator.find('[')}));
        declarator = Trim(declarator, {0, declarator.size()});
        size_t start = declarator.size();
        while (start > 0 && IsWord(declarator[start - 1])) --start;
        const std::string name = declarator.substr(start);
        if (integer && std::regex_match(name, helpMember)) out.insert({m.str(2), {index, 0}});
        ++index;
      }
    }
  }
}

// The places of a name as a whole word.
std::vector<size_t> Uses(const std::string& s, const std::string& name) {
  std::vector<size_t> at;
  for (size_t i = s.find(name); i != std::string::npos; i = s.find(name, i + 1))
    if ((i == 0 || !IsWord(s[i - 1])) &&
        (i + name.size() >= s.size() || !IsWord(s[i + name.size()])))
      at.push_back(i);
  return at;
}

class TScan {
 public:
  explicit TScan(const std::vector<TSource>& sources) {
    for (const TSource& s : sources) code_.push_back(Clean(s.text));
    for (const TCode& c : code_) {
      CollectParameters(c, parameters_);
      CollectMembers(c, members_);
    }
    for (size_t i = 0; i < sources.size(); ++i) {
      name_ = sources[i].name;
      const TCode& c = code_[i];
      Calls(c);
      Assignments(c);
      Arguments(c);
      Tables(c);
    }
  }
  const std::vector<THelpRef>& Found() const { return found_; }
  std::set<std::string> Pages() const {
    std::set<std::string> pages;
    for (const THelpRef& r : found_) pages.insert(r.page);
    return pages;
  }

 private:
  void Add(const TCode& c, size_t at, const std::string& page) {
    const auto line = std::count(c.bare.begin(), c.bare.begin() + static_cast<long>(at), '\n') + 1;
    THelpRef ref{page, name_ + ":" + std::to_string(line)};
    if (seen_.insert(ref.page + " " + ref.where).second) found_.push_back(std::move(ref));
  }
  void AddNumbers(const TCode& c, TRange r, const std::string& folder = "") {
    for (int n : Numbers(c.bare, r))
      Add(c, r.from, (folder.empty() ? "" : folder + "/") + std::to_string(n) + ".html");
  }

  void Calls(const TCode& c) {
    static const std::regex call(R"(\b(\w*Help\w*)\s*\()");
    const std::string& s = c.bare;
    for (auto it = std::sregex_iterator(s.begin(), s.end(), call); it != std::sregex_iterator();
         ++it) {
      const std::string name = it->str(1);
      if (name == "SetHelpFile") continue;
      const size_t open = static_cast<size_t>(it->position(0) + it->length(0)) - 1;
      const TRange args{open + 1, Matching(s, open) - 1};
      const auto texts = Texts(c, args);
      if (!Numbers(s, args).empty()) {
        AddNumbers(c, args, texts.empty() ? "" : FolderOf(texts.back()));
      } else if (!texts.empty() && (name.find("Jump") != std::string::npos ||
                                    name.find("Topic") != std::string::npos)) {
        Add(c, args.from, texts.back() + ".html");
      }
    }
  }

  void Assignments(const TCode& c) {
    static const std::regex assignment(R"(\b\w*[Hh]elp\w*\s*(\[[^\]]*\])?\s*=(?!=))");
    const std::string& s = c.bare;
    for (auto it = std::sregex_iterator(s.begin(), s.end(), assignment);
         it != std::sregex_iterator(); ++it) {
      size_t from = static_cast<size_t>(it->position(0) + it->length(0));
      while (from < s.size() && std::isspace(static_cast<unsigned char>(s[from]))) ++from;
      size_t to = from;
      if (from < s.size() && s[from] == '{') {
        to = Matching(s, from);
      } else {
        int depth = 0;
        for (; to < s.size(); ++to) {
          if (Opens(s[to])) ++depth;
          if (Closes(s[to]) && --depth < 0) break;
          if (depth == 0 && (s[to] == ',' || s[to] == ';')) break;
        }
      }
      if (s.substr(from, to - from).find('(') != std::string::npos) continue;  // calls something
      AddNumbers(c, {from, to});
    }
  }

  void Arguments(const TCode& c) {
    const std::string& s = c.bare;
    for (const auto& [name, declared] : parameters_) {
      for (size_t at : Uses(s, name)) {
        size_t open = at + name.size();
        while (open < s.size() && std::isspace(static_cast<unsigned char>(s[open]))) ++open;
        if (open == s.size() || s[open] != '(') continue;
        const auto args = Split(s, {open + 1, Matching(s, open) - 1}, ',');
        if (args.size() > declared.index && args.size() <= declared.count)
          AddNumbers(c, args[declared.index]);
      }
    }
  }

  void Rows(const TCode& c, TRange list, size_t index) {
    const std::string& s = c.bare;
    const auto elements = Split(s, {list.from + 1, list.to - 1}, ',');
    if (elements.empty()) return;
    const bool nested = std::all_of(elements.begin(), elements.end(), [&](TRange e) {
      const std::string t = Trim(s, e);
      return !t.empty() && t.front() == '{';
    });
    if (nested) {
      for (TRange e : elements) {
        size_t at = e.from;
        while (s[at] != '{') ++at;
        Rows(c, {at, Matching(s, at)}, index);
      }
      return;
    }
    for (TRange e : elements)
      if (Trim(s, e).starts_with('.')) return;  // designated: an assignment's
    if (elements.size() > index && !Trim(s, elements[index]).starts_with('{'))
      AddNumbers(c, elements[index]);
  }

  void Tables(const TCode& c) {
    const std::string& s = c.bare;
    for (const auto& [name, declared] : members_) {
      for (size_t at : Uses(s, name)) {
        const std::string before = Trim(s, {at >= 7 ? at - 7 : 0, at});
        if (before.ends_with("struct") || before.ends_with("class")) continue;
        // Up to the brace of an initialiser, over what a declaration holds.
        size_t i = at + name.size();
        while (i < s.size() && (IsWord(s[i]) || std::isspace(static_cast<unsigned char>(s[i])) ||
                                std::string_view("*&[]<>,:").find(s[i]) != std::string_view::npos))
          ++i;
        if (i < s.size() && s[i] == '=') {
          ++i;
          while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
        }
        if (i < s.size() && s[i] == '{') Rows(c, {i, Matching(s, i)}, declared.index);
      }
    }
  }

  std::vector<TCode> code_;
  std::multimap<std::string, TDeclared> parameters_, members_;
  std::string name_;
  std::vector<THelpRef> found_;
  std::set<std::string> seen_;
};

// ---- The scan on small pieces of code

struct ScanCase {
  const char* name;
  std::vector<std::string> sources;
  std::set<std::string> pages;
};

void PrintTo(const ScanCase& c, std::ostream* os) {
  *os << c.name;
}

class HelpScanTest : public ::testing::TestWithParam<ScanCase> {};

TEST_P(HelpScanTest, FindsTheContextsOfTheCodeAndNothingElse) {
  std::vector<TSource> sources;
  for (const std::string& text : GetParam().sources) sources.push_back({"piece", text});
  EXPECT_EQ(TScan(sources).Pages(), GetParam().pages);
}

const std::vector<ScanCase> kScans = {
    {"a_call",
     {"SetHelpContext(130); Application->HelpContext(zone ? 693 : 622);"},
     {"130.html", "693.html", "622.html"}},
    {"a_call_inside_a_call",
     {R"(Tool(this, p, "?", "Help [F1]", 0, [] { Application->HelpContext(420); });)"},
     {"420.html"}},
    {"assignments",
     {"t.HelpNew = 661; dialog.HelpContext = 424; int32_t HelpEdit = 0, HelpDelete = 0;"},
     {"661.html", "424.html"}},
    {"a_table_assigned",
     {"static constexpr int kHelp[4] = {0, 1310, 1340, 1350};"},
     {"1310.html", "1340.html", "1350.html"}},
    {"not_a_context",
     {R"x(cmdHelp = parts::Button(this, this, bkHelp, "&Help", 376, 377); if (HelpContext() == 5) f(); int helpOffset = cmdHelp->Left() - 3;
         cmdHelp->SetBounds(98, 88, 75, 25); // SetHelpContext(999);
         /* SetHelpContext(998); */ Label->SetCaption("SetHelpContext(997)");)x"},
     {}},
    {"a_parameter",
     {"TOptionDialog(TComponent* owner, const AnsiString& caption, int helpContext, int left);",
      R"(TBackup::TBackup(TComponent* o) : TOptionDialog(o, "Backup Options", 301, -1) {}
         TModalResult MessageDlg(const AnsiString& m, TMsgDlgType t, TMsgDlgButtons b, int helpContext = 0);
         void f() { MessageDlg("Sure (really)?", mtWarning, mbYesNo, 135); MessageDlg("Sure?", mtWarning, mbOK); })"},
     {"301.html", "135.html"}},
    {"a_table_of_a_struct",
     {"struct TFindTitle { char letter; const char* title; int32_t help; };",
      R"(constexpr TFindTitle kTitles[] = {{'X', "Find Box", 815}, {'C', "Find {Category}", 816}};
         void g() { for (const TFindTitle& t : kTitles) SetHelpContext(t.help); })"},
     {"815.html", "816.html"}},
    {"a_struct_with_functions_and_an_array",
     {R"(struct TPage {
           int page = 0, helpContext = 0;
           const char* caption = "";
           int Width() const { return 5; }
           std::map<int, int> extras;
         };
         const std::array<TPage, 2> kPages = {{{1, 161, "a", {{3, 4}}}, {2, 162, "b", {}}}};
         const TPage kOne = {.page = 3, .helpContext = 163};
         const TPage& PageOf(int n) { return kPages[n]; })"},
     {"161.html", "162.html", "163.html"}},
    {"a_topic_and_a_help_file",
     {R"(Application->HelpJump("uninstall"); ShowHtmlHelp(HelpFolder() + "/Overview", 100);)"},
     {"uninstall.html", "Overview/100.html"}},
};

INSTANTIATE_TEST_SUITE_P(Pieces, HelpScanTest, ::testing::ValuesIn(kScans),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- The program's code and its pages

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<TSource> Sources() {
  std::vector<TSource> sources;
  const fs::path top = TALLYO_SOURCE_TREE;
  for (const char* folder : {"app", "verifier", "platform/ui", "engine/dataset/forms"})
    for (const auto& entry : fs::recursive_directory_iterator(top / folder)) {
      const std::string ext = entry.path().extension().string();
      if (ext == ".cpp" || ext == ".h")
        sources.push_back({fs::relative(entry.path(), top).string(), ReadFile(entry.path())});
    }
  std::sort(sources.begin(), sources.end(),
            [](const TSource& a, const TSource& b) { return a.name < b.name; });
  return sources;
}

const fs::path kHelp = fs::path(TALLYO_SOURCE_TREE) / "desktop" / "help";

TEST(HelpPagesTest, EveryHelpContextAndTopicOfTheProgramHasItsPage) {
  const TScan scan(Sources());
  // The scan sees the program's help at all: the main window's page.
  ASSERT_TRUE(scan.Pages().count("100.html"));
  std::map<std::string, std::vector<std::string>> missing;
  for (const THelpRef& r : scan.Found())
    if (!fs::is_regular_file(kHelp / r.page)) missing[r.page].push_back(r.where);
  std::string list;
  for (const auto& [page, where] : missing) {
    list += "  desktop/help/" + page + " (asked for at";
    for (const std::string& w : where) list += " " + w;
    list += ")\n";
  }
  EXPECT_TRUE(missing.empty()) << missing.size() << " help pages are missing:\n" << list;
}

// Every link of a page (and the page a shared context's page sends the
// reader on to) leads to a file of the folder and, with a "#", to a section
// of it; every page has a title.
TEST(HelpPagesTest, TheLinksOfThePagesLeadToPagesThatExist) {
  static const std::regex link(
      R"re(\b(href|src)="([^"#:]*)(#([^"]*))?"|url=([^"#]*)(#([^"]*))?")re");
  size_t pages = 0;
  for (const auto& entry : fs::recursive_directory_iterator(kHelp)) {
    if (entry.path().extension() != ".html") continue;
    ++pages;
    const std::string text = ReadFile(entry.path());
    SCOPED_TRACE(fs::relative(entry.path(), kHelp).string());
    EXPECT_NE(text.find("<title>"), std::string::npos);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), link);
         it != std::sregex_iterator(); ++it) {
      const bool refresh = (*it)[5].matched;
      const std::string target = it->str(refresh ? 5 : 2);
      const std::string section = it->str(refresh ? 7 : 4);
      const fs::path file = target.empty() ? entry.path() : entry.path().parent_path() / target;
      if (target.empty() && section.empty()) continue;
      ASSERT_TRUE(fs::is_regular_file(file)) << "a link to " << target;
      if (!section.empty()) {
        EXPECT_NE(ReadFile(file).find("id=\"" + section + "\""), std::string::npos)
            << "a link to " << target << "#" << section;
      }
    }
  }
  EXPECT_GT(pages, 0u);
}

}  // namespace
