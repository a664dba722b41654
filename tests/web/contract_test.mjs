// The page's contract with the module: the table in host/web/page/contract.js, evaluated as the
// browser does, against the values the module is built with (page_contract_values prints them).
// Every name on either side must be on the other with the same number.
//
// Usage: node contract_test.mjs --table PATH/contract.js --values PATH/page_contract_values
import {execFileSync} from 'node:child_process';
import {readFileSync} from 'node:fs';
import {runInNewContext} from 'node:vm';

function argument(name) {
  const i = process.argv.indexOf(name);
  return i > 0 ? process.argv[i + 1] : undefined;
}

// The table's numbers by their dotted names; anything but a number or a group is a fault.
function flatten(table, prefix, into, faults) {
  for (const [key, value] of Object.entries(table)) {
    const name = prefix + key;
    if (typeof value === 'number') into.set(name, value);
    else if (value && typeof value === 'object') flatten(value, `${name}.`, into, faults);
    else faults.push(`${name} in the page's table is not a number: ${JSON.stringify(value)}`);
  }
  return into;
}

const source = readFileSync(argument('--table'), 'utf8');
const faults = [];
const page = flatten(runInNewContext(`${source}\ndrelContract;`, {}), '', new Map(), faults);
const module = new Map();
for (const line of execFileSync(argument('--values'), {encoding: 'utf8'}).split('\n')) {
  if (!line) continue;
  const [name, value] = line.split(' ');
  module.set(name, Number(value));
}
if (module.size === 0) faults.push('the module side lists no values');
for (const [name, value] of module) {
  if (!page.has(name)) faults.push(`${name} (${value}) is missing from the page's table`);
  else if (page.get(name) !== value)
    faults.push(`${name} is ${page.get(name)} on the page but ${value} in the module`);
}
for (const [name, value] of page)
  if (!module.has(name)) faults.push(`${name} (${value}) is on the page but not in the module`);
for (const fault of faults) console.error(fault);
if (faults.length === 0) console.log(`${module.size} values agree`);
process.exit(faults.length === 0 ? 0 : 1);
