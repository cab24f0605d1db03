// The server's JSON API, as the page uses it.

async function check(response) {
  if (!response.ok) {
    const reason = (await response.text()).trim();
    throw new Error(`${response.status} ${reason}`);
  }
  return response;
}

export async function getJson(path) {
  return (await check(await fetch(path, { cache: 'no-store' }))).json();
}

export async function postJson(path, body) {
  const response = await fetch(path, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify(body),
  });
  return (await check(response)).json();
}

export async function getBlob(path) {
  const response = await check(await fetch(path, { cache: 'no-store' }));
  return { blob: await response.blob(), headers: response.headers };
}
