// A problem with what was typed into an input: said in the line next to it
// (which the input's aria-describedby names) and marked on the input with
// aria-invalid; no problem takes both away.
function sayInputProblem(input, line, problem) {
  if (problem)
    input.setAttribute('aria-invalid', 'true');
  else
    input.removeAttribute('aria-invalid');
  line.textContent = problem;
}

// What the page says of a forum list the lister stops on.
function listerStopsOn(problem) {
  return `The lister stops on this list with “${problem}”, so it lists no forum.`;
}
