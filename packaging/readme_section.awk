# Prints the bullet list between the README markers <!-- man:SECTION --> and <!-- /man:SECTION --> as
# a definition list for the manual page: "- `term`: text" becomes "term" and ": text"; an item
# without such a term becomes a paragraph. Continuation
# lines (indented by two blanks) join their item. Run as: awk -v section=options -f readme_section.awk
$0 == "<!-- man:" section " -->" { inside = 1; next }
$0 == "<!-- /man:" section " -->" { inside = 0; flush(); next }
!inside { next }
/^- / {
    flush()
    line = substr($0, 3)
    split_at = index(line, ": ")
    if (split_at > 0) {
        term = substr(line, 1, split_at - 1)
        text = substr(line, split_at + 2)
    } else {
        term = ""
        text = line
    }
    next
}
/^  [^ ]/ { text = text " " substr($0, 3); next }
{ flush() }
function flush() {
    if (term == "" && text == "")
        return
    # An item without a term is a remark about the list: it becomes a paragraph of its own.
    if (term != "") {
        print term
        print ": " text
    } else {
        print text
    }
    print ""
    term = ""
    text = ""
}
