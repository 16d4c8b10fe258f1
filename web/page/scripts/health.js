// The health check's answers in words: the Health line for the file, and
// the chosen forum's findings, each a button that points the bytes view at
// the bytes it is about.

// What vintrell-export --check's summary says: nothing found, or how many
// findings in how many records, with the kinds found (in the check's order)
// and the file's own findings.
function healthLine({records, recordsWithFindings, findings, byKind, fileFindings}) {
  if (findings === 0) return `Health: nothing found in ${plural(records, 'record')}.`;
  const where = [];
  if (recordsWithFindings > 0)
    where.push(`${countText(recordsWithFindings)} of ${plural(records, 'record')}`);
  if (fileFindings.length > 0) where.push('the file itself');
  const kinds = Object.entries(byKind)
                    .filter(([, count]) => count > 0)
                    .map(([kind, count]) => `${countText(count)} ${kind}`)
                    .join(', ');
  let line = `Health: ${plural(findings, 'finding')} in ${where.join(' and ')} (${kinds}).`;
  for (const finding of fileFindings) line += ` The file: ${finding.detail}.`;
  return line;
}

// "UserName, byte 230: length-past-room: length 30 past its room of 24…"
function findingText({kind, field, offset, size, detail}) {
  const bytes = size > 1 ? `bytes ${offset} to ${offset + size - 1}` : `byte ${offset}`;
  return `${field ?? 'no field'}, ${bytes}: ${kind}: ${detail}`;
}

// Fills `list` with a button for each finding; focusing one calls
// `onPoint(finding, false)`, choosing it (click, Enter, Space)
// `onPoint(finding, true)`.
function showFindings(list, findings, onPoint) {
  const items = findings.map((finding) => {
    const button = document.createElement('button');
    button.type = 'button';
    button.className = 'finding';
    button.textContent = findingText(finding);
    button.title = findingKindExplanation(finding.kind);
    Object.assign(button.dataset, {
      kind: finding.kind,
      field: finding.field ?? '',
      offset: String(finding.offset),
      size: String(finding.size),
    });
    button.addEventListener('focus', () => onPoint(finding, false));
    button.addEventListener('click', () => onPoint(finding, true));
    const item = document.createElement('li');
    item.append(button);
    return item;
  });
  list.replaceChildren(...items);
  list.hidden = items.length === 0;
}
