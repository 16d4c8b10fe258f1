// Which fields are the table's columns: its own (the number always stays)
// and any other field of the record, a box each. A new file starts from
// the table's own columns.

function fillColumnChooser(list, fields, table) {
  const shownByOwn = new Set(TABLE_COLUMNS.flatMap((column) => column.fields));
  const others = fields.map((field, index) => ({...field, index}))
                     .filter((field) => !shownByOwn.has(field.name));
  const box = (value, text, title, checked) => {
    const label = document.createElement('label');
    const input = document.createElement('input');
    input.type = 'checkbox';
    input.value = value;
    input.checked = checked;
    label.title = title;
    label.append(input, ` ${text}`);
    return label;
  };
  const boxes = [
    ...TABLE_COLUMNS.filter((column) => !column.numeric)
        .map((column) => box(column.key, column.label, column.title, true)),
    ...others.map(
        (field) => box(`field-${field.index}`, field.label, fieldExplanation(field), false)),
  ];
  list.replaceChildren(list.querySelector('legend'), ...boxes);
  const chosen = () => {
    const inputs = [...list.querySelectorAll('input')];
    const hidden =
        new Set(inputs.filter((input) => !input.value.startsWith('field-') && !input.checked)
                    .map((input) => input.value));
    const shown =
        new Set(inputs.filter((input) => input.value.startsWith('field-') && input.checked)
                    .map((input) => Number(input.value.slice('field-'.length))));
    table.setColumns(hidden, others.filter((field) => shown.has(field.index)));
  };
  list.onchange = chosen;
  chosen();
}
