// Sums the reports of every test suite into one closing line:
// "N passed, N failed" (", N skipped" when any). A suite that left no report
// counts as one failure, so a crash can never pass for success. Each failed
// test is named on its suite's line, since a run's tail is often all that is
// kept of it.
import { existsSync, readFileSync } from 'node:fs';
import { join, relative } from 'node:path';

const [dir, ...reports] = process.argv.slice(2);

function fromJunit(text) {
  const counts = { passed: 0, failed: 0, skipped: 0, failures: [] };
  for (const [, attributes, body = ''] of text.matchAll(/<testcase\b([^>]*?)(?:\/>|>([\s\S]*?)<\/testcase>)/g)) {
    const status = /\bstatus="([^"]*)"/.exec(attributes)?.[1] ?? '';
    if (status === 'fail' || /<(failure|error)\b/.test(body)) {
      counts.failed += 1;
      counts.failures.push(/\bname="([^"]*)"/.exec(attributes)?.[1] ?? '(unnamed)');
    }
    else if (status === 'notrun' || status === 'disabled' || /<skipped\b/.test(body)) counts.skipped += 1;
    else counts.passed += 1;
  }
  return counts;
}

function firstLine(text = '') {
  return text.split('\n', 1)[0].slice(0, 300);
}

function fromVitest(report) {
  // A file that failed to load has no tests of its own but did fail.
  const brokenFiles = report.testResults.filter((file) => file.status === 'failed' && file.assertionResults.length === 0);
  const failures = report.testResults.flatMap((file) => {
    const where = relative(process.cwd(), file.name);
    if (file.status === 'failed' && file.assertionResults.length === 0) return [`${where}: ${firstLine(file.message)}`];
    return file.assertionResults
      .filter((test) => test.status === 'failed')
      .map((test) => `${where} > ${test.fullName}: ${firstLine(test.failureMessages?.[0])}`);
  });
  return {
    passed: report.numPassedTests,
    failed: report.numFailedTests + brokenFiles.length,
    skipped: report.numPendingTests + report.numTodoTests,
    failures,
  };
}

const total = { passed: 0, failed: 0, skipped: 0 };
for (const name of reports) {
  const path = join(dir, name);
  let counts;
  if (!existsSync(path)) counts = { passed: 0, failed: 1, skipped: 0, failures: [] };
  else if (name.endsWith('.xml')) counts = fromJunit(readFileSync(path, 'utf8'));
  else counts = fromVitest(JSON.parse(readFileSync(path, 'utf8')));
  const missing = existsSync(path) ? '' : ' (no report: the suite did not run)';
  console.log(`${name.replace(/\.(xml|json)$/, '')}: ${counts.passed} passed, ${counts.failed} failed, ${counts.skipped} skipped${missing}`);
  for (const failure of counts.failures) console.log(`  failed: ${failure}`);
  for (const key of Object.keys(total)) total[key] += counts[key];
}

const skipped = total.skipped > 0 ? `, ${total.skipped} skipped` : '';
console.log(`${total.passed} passed, ${total.failed} failed${skipped}`);
process.exit(total.failed > 0 ? 1 : 0);
