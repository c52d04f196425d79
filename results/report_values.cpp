#include "results/report_values.h"

#include "diagnostics/ferror.h"

#include <algorithm>
#include <limits>
#include <unordered_set>
#include <vector>

// Both tree copies walk with an explicit stack instead of recursing: the nesting depth of a value comes
// from the DDT file, and a deep file must not exhaust the call stack. The stack visits the nodes in the
// order a recursive walk would, so warnings come out in that order too.

namespace
{

void report_copy_tdc(const char *code) { msg_warning(code, "copy_tdc_tree_into_rio"); }

// The descriptor that gives the shape of `type`: N__DERIVED_TYPE and N__FIELD name another type by
// number. Null when there is none, with the kind's warning for descriptors that cannot have a value.
ddt_node *resolve_shape(ddt_node *type)
{
    bool looped = false;
    type = named_type(type, looped);
    if (looped) {
        report_copy_tdc("INTERNERR");
        return nullptr;
    }
    if (type == nullptr)
        return nullptr;
    switch (type->kind) {
    case N__INT_TYPE:
    case N__FLOAT_TYPE:
    case N__BOOLEAN_TYPE:
    case N__CHAR_TYPE:
    case N__STRING_TYPE:
    case N__ACCESS_TYPE:
    case N__MODULAR_TYPE:
    case N__PRIVATE:
    case N__ENUM_TYPE:
    case N__RECORD:
    case N__ARRAY:
    case N__OPT:
        return type;
    case N__FREED:
    case N__INT_VALUE:
    case N__FLOAT_VALUE:
    case N__ENUM_VALUE:
    case N__LEXNODE:
        report_copy_tdc("INTERNERR");
        return nullptr;
    case N__DERIVED_TYPE:
    case N__INT32_VALUE:
    case N__FIELD:
    case N__VARIANT:
        break;
    }
    // Components, choices and kinds outside the enumeration have no value of their own.
    report_copy_tdc("DEBORDCASE");
    return nullptr;
}

// A record or array value whose children are still to be built.
struct tdc_frame {
    rio_node *node;
    ddt_node *shape;
    ddt_node *next_component;
    bool started;
};

class tdc_copier
{
public:
    rio_node *run(ddt_node *type)
    {
        rio_node *root = make(type);
        while (!stack.empty())
            step();
        return root;
    }

private:
    std::vector<tdc_frame> stack;
    // Shapes of the frames on the stack: a component of one of them would be an endless tree.
    std::unordered_set<const ddt_node *> on_path;

    rio_node *make(ddt_node *type)
    {
        ddt_node *shape = resolve_shape(type);
        if (shape == nullptr)
            return nullptr;
        rio_nature nature = N_RIO_TERMINAL;
        if (shape->kind == N__RECORD)
            nature = N_RIO_RECORD;
        else if (shape->kind == N__ARRAY)
            nature = N_RIO_ARRAY_DESC;
        else if (shape->kind == N__OPT)
            nature = N_RIO_OPT;
        const bool composite = nature == N_RIO_RECORD || nature == N_RIO_ARRAY_DESC;
        if (composite && on_path.count(shape) != 0) {
            report_copy_tdc("INTERNERR");
            return nullptr;
        }
        rio_node *node = create_rio_node(nature);
        node->type = type;
        if (nature == N_RIO_ARRAY_DESC)
            node->dimensions = shape->dimension_count;
        if (composite) {
            on_path.insert(shape);
            stack.push_back({ node, shape, nullptr, false });
        }
        return node;
    }

    // Builds the next child of the top frame, or closes the frame. Fields are read from the frame
    // before `make`, which may grow the stack.
    void step()
    {
        tdc_frame &frame = stack.back();
        rio_node *node = frame.node;
        if (frame.shape->kind == N__RECORD) {
            if (!frame.started) {
                frame.started = true;
                frame.next_component = frame.shape->components;
                if (ddt_node *leading = frame.shape->leading_component) {
                    if (rio_node *part = make(leading)) {
                        part->parent = node;
                        node->leading_part = part;
                    }
                }
                return;
            }
            if (ddt_node *component = frame.next_component) {
                frame.next_component = component->next;
                if (rio_node *field = make(component)) {
                    field->parent = node;
                    append_node(node->fields, field);
                }
                return;
            }
        } else if (!frame.started) {
            frame.started = true;
            rio_node *element = create_rio_node(N_RIO_ARRAY_ELEM);
            element->parent = node;
            element->type = ddt_type(frame.shape->element_type);
            node->element = element;
            if (rio_node *value = make(element->type)) {
                value->parent = element;
                element->value = value;
            }
            return;
        }
        on_path.erase(frame.shape);
        stack.pop_back();
    }
};

struct rio_frame {
    rio_node *source;
    rio_node *copy;
    rio_node *next_field;
    bool started;
};

class rio_copier
{
public:
    rio_node *run(rio_node *source)
    {
        rio_node *root = make(source);
        while (!stack.empty())
            step();
        return root;
    }

private:
    std::vector<rio_frame> stack;

    rio_node *make(rio_node *source)
    {
        if (source == nullptr)
            return nullptr;
        switch (source->nature) {
        case N_RIO_TERMINAL:
        case N_RIO_OPT:
        case N_RIO_RECORD:
        case N_RIO_ARRAY_DESC:
        case N_RIO_ARRAY_ELEM:
            break;
        case N_RIO_FREED:
            msg_warning("INTERNERR", "copy_rio_tree_into_rio");
            return nullptr;
        case N_RIO_COMMENT:
        case N_RIO_REQUIREMENT:
        case N_RIO_REPEAT:
        case N_RIO_EXCEPTION:
            msg_warning("DEBORDCASE", "copy_rio_tree_into_rio");
            return nullptr;
        }
        if (source->nature > N_RIO_EXCEPTION || source->nature < N_RIO_COMMENT) {
            msg_warning("DEBORDCASE", "copy_rio_tree_into_rio");
            return nullptr;
        }
        rio_node *copy = create_rio_node(source->nature);
        copy->type = source->type;
        if (source->nature == N_RIO_ARRAY_DESC)
            copy->dimensions = source->dimensions;
        if (source->nature == N_RIO_RECORD || source->nature == N_RIO_ARRAY_DESC || source->nature == N_RIO_ARRAY_ELEM)
            stack.push_back({ source, copy, nullptr, false });
        return copy;
    }

    void step()
    {
        rio_frame &frame = stack.back();
        rio_node *source = frame.source;
        rio_node *copy = frame.copy;
        if (!frame.started) {
            frame.started = true;
            frame.next_field = source->fields.first;
            // The record's leading part, the array's first element, the element's value.
            rio_node *only = source->nature == N_RIO_RECORD ? source->leading_part
                : source->nature == N_RIO_ARRAY_DESC        ? source->element
                                                            : source->value;
            if (rio_node *child = make(only)) {
                child->parent = copy;
                if (source->nature == N_RIO_RECORD)
                    copy->leading_part = child;
                else if (source->nature == N_RIO_ARRAY_DESC)
                    copy->element = child;
                else
                    copy->value = child;
            }
            return;
        }
        if (source->nature == N_RIO_RECORD && frame.next_field != nullptr) {
            rio_node *field = frame.next_field;
            frame.next_field = field->next;
            if (rio_node *child = make(field)) {
                child->parent = copy;
                append_node(copy->fields, child);
            }
            return;
        }
        stack.pop_back();
    }
};

void set_element_indices(rio_node *element, const std::int32_t *indices, std::int32_t count)
{
    if (count > 0 && element->indices.size() < std::size_t(count))
        element->indices.resize(std::size_t(count), 0);
    for (std::int32_t i = 0; i < count; ++i)
        element->indices[std::size_t(i)] = indices[i];
}

} // namespace

// One copier each for the whole run: their stacks keep their storage, so that copying the template of
// every new array element does not allocate a stack again. A copy never starts another copy.
rio_node *copy_tdc_tree_into_rio(ddt_node *type)
{
    static tdc_copier copier;
    return copier.run(type);
}

rio_node *copy_rio_tree_into_rio(rio_node *node)
{
    static rio_copier copier;
    return copier.run(node);
}

int compare_element_indices(const std::int32_t *indices, std::int32_t count, const rio_node *element)
{
    const std::vector<std::int32_t> &own = element->indices;
    for (std::int32_t i = 0; i < count; ++i) {
        const std::int32_t value = std::size_t(i) < own.size() ? own[std::size_t(i)] : 0;
        if (indices[i] != value)
            return indices[i] < value ? -1 : 1;
    }
    return 0;
}

rio_node *select_array_element(
    rio_node *array, const std::int32_t *indices, std::int32_t count, element_search_hint &hint)
{
    if (array == nullptr || array->nature != N_RIO_ARRAY_DESC)
        return nullptr;
    rio_node *first = array->element;
    if (first == nullptr || first->nature != N_RIO_ARRAY_ELEM)
        return nullptr;
    count = std::max<std::int32_t>(count, 0);
    if (first->used == 0) {
        first->used = 1;
        set_element_indices(first, indices, count);
        hint = { array, first };
        return first;
    }

    // The hinted element is trusted only while it is an element of this very list: the elements of an
    // array all name its descriptor as parent, and released nodes carry the released nature.
    rio_node *start = first;
    rio_node *hinted = hint.element;
    if (hint.array == array && hinted != nullptr && first->parent == array && hinted->parent == array
        && hinted->nature == N_RIO_ARRAY_ELEM && hinted->used != 0
        && compare_element_indices(indices, count, hinted) >= 0)
        start = hinted;

    rio_node *before = nullptr; // the last element that does not come after the indices
    for (rio_node *element = start; element != nullptr; element = element->next) {
        const int order = compare_element_indices(indices, count, element);
        if (order == 0) {
            hint = { array, element };
            return element;
        }
        if (order < 0)
            break;
        before = element;
    }

    rio_node *made = copy_rio_tree_into_rio(first);
    made->parent = first->parent;
    made->used = 1;
    set_element_indices(made, indices, count);
    if (before != nullptr) {
        made->next = before->next;
        before->next = made;
    } else {
        made->next = array->element;
        array->element = made;
    }
    hint = { array, made };
    return made;
}

report_node *search_varline_in_current_test(std::int32_t number, report_node *node)
{
    if (node == nullptr)
        return nullptr;
    switch (node->kind) {
    case N_TEST:
        for (report_node *element = node->test.elements.first; element != nullptr; element = element->next)
            if (report_node *found = search_varline_in_current_test(number, element))
                return found;
        return nullptr;
    case N_ELEMENT:
        for (report_node *variable = node->element.variables.first; variable != nullptr; variable = variable->next)
            if (report_node *found = search_varline_in_current_test(number, variable))
                return found;
        for (report_node *environment = node->element.environments.first; environment != nullptr;
             environment = environment->next)
            if (report_node *found = search_varline_in_current_test(number, environment))
                return found;
        return nullptr;
    case N_ENVIRON:
        for (report_node *variable = node->environment.variables.first; variable != nullptr; variable = variable->next)
            if (report_node *found = search_varline_in_current_test(number, variable))
                return found;
        return nullptr;
    case N_VARLINE:
        return node->varline.number == number ? node : nullptr;
    case N_COMMENT:
    case N_REPEAT:
        return nullptr;
    case N_HEADER:
    case N_SERVICE:
    case N_STUB:
    case N_STUBCAL:
    case N_FREEDR:
        msg_warning("INTERNERR", "search_varline_in_current_test");
        return nullptr;
    }
    msg_warning("DEBORCASE", "search_varline_in_current_test");
    return nullptr;
}

// The hinted search walks the variables of a regular test (elements holding variables and environments
// holding variables) in the order of the search above. Any other node makes it hand over to the search
// above from the start, which gives the same result and the warnings that node calls for.
report_node *search_varline_in_current_test(std::int32_t number, report_node *test, varline_search_hint &hint)
{
    if (test == nullptr || test->kind != N_TEST)
        return search_varline_in_current_test(number, test);

    const bool hint_valid = hint.test == test && hint.varline != nullptr;
    // A hinted variable was the first of its number in search order.
    if (hint_valid && hint.varline->varline.number == number)
        return hint.varline;

    report_node *element;
    report_node *environment;
    report_node *variable;
    std::int32_t highest;
    if (hint_valid && number > hint.highest_number) {
        element = hint.element;
        environment = hint.environment;
        variable = hint.varline->next;
        highest = hint.highest_number;
    } else {
        element = test->test.elements.first;
        environment = nullptr;
        variable = nullptr;
        highest = std::numeric_limits<std::int32_t>::min();
        if (element != nullptr) {
            if (element->kind != N_ELEMENT)
                return search_varline_in_current_test(number, test);
            variable = element->element.variables.first;
        }
    }

    while (element != nullptr) {
        for (; variable != nullptr; variable = variable->next) {
            if (variable->kind != N_VARLINE)
                return search_varline_in_current_test(number, test);
            highest = std::max(highest, variable->varline.number);
            if (variable->varline.number == number) {
                hint = { test, element, environment, variable, highest };
                return variable;
            }
        }
        environment = environment != nullptr ? environment->next : element->element.environments.first;
        if (environment != nullptr) {
            if (environment->kind != N_ENVIRON)
                return search_varline_in_current_test(number, test);
            variable = environment->environment.variables.first;
            continue;
        }
        element = element->next;
        environment = nullptr;
        if (element != nullptr) {
            if (element->kind != N_ELEMENT)
                return search_varline_in_current_test(number, test);
            variable = element->element.variables.first;
        }
    }
    return nullptr;
}
