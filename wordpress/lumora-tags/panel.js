// Lumora's panel: the category list, All and Add, for the block editor
// (block.js), the classic edit screen (classic.js) and the Posts list's
// bulk action (bulk.js) alike. The tags, and how they go on a post, are the
// core's own (the page's WebAssembly module and its tagger); the panel
// carries the tagger's requests to the site. Each editor gives the panel an
// object that answers the tagger's reads and update from what it holds and
// moves the focus to its title; the rest is here, once.
( function ( wp, settings ) {
	'use strict';
	const { createElement: h, useEffect, useRef, useState } = wp.element;
	const { __ } = wp.i18n;

	// --- the core, once -------------------------------------------------
	const module = window.lumoraCore();
	const ready = module.load( settings.module ).then( () => {
		// The site's own keyword list, read by the core; one that does not read
		// leaves the built-in list, and says why.
		const read = settings.keywords
			? module.readKeywords(
					new TextEncoder().encode( settings.keywords )
			  )
			: { problem: null };
		return {
			texts: module.texts(),
			rows: module.rows(),
			problem: read.problem,
		};
	} );

	// The site's choices (Settings, Lumora): at most this many tags a post
	// (0: no limit), and only the tags the site already has; the core applies
	// them. The plugin needs WordPress 6.1, which has the batch route, and its
	// own server looks tags up in other spellings.
	const policy = {
		maxTags: settings.maxTags || 0,
		existingOnly: Boolean( settings.existingOnly ),
		batches: true,
		keyLookup: true,
	};

	// Carries one of the tagger's requests to the site through the editor's
	// apiFetch (with its nonce) and hands the answer back as it came.
	async function toSite( request ) {
		let response;
		try {
			response = await wp.apiFetch( {
				path: request.path,
				method: request.method,
				parse: false,
				...( request.method === 'POST'
					? {
							body: request.body,
							headers: { 'Content-Type': 'application/json' },
					  }
					: {} ),
			} );
		} catch ( error ) {
			// apiFetch gives an answer other than 2xx as it came; anything else
			// is no answer.
			if ( ! ( error instanceof Response ) ) {
				throw new Error( error.message || String( error ) );
			}
			response = error;
		}
		return {
			status: response.status,
			body: await response.text(),
			total: response.headers.get( 'X-WP-Total' ) ?? '',
			totalPages: response.headers.get( 'X-WP-TotalPages' ) ?? '',
		};
	}

	// A post as an editor holds it, answering the tagger's reads.
	const postAnswer = ( id, title, tags ) => ( {
		status: 200,
		body: JSON.stringify( { id, title: { raw: title }, tags } ),
	} );

	// One post tagged by the core's tagger: `send` answers what an editor
	// holds and hands the rest to the site.
	const tagPost = ( post, rows, send = toSite, stopped = undefined ) =>
		module.tagPost( { post, title: null, rows, ...policy }, send, {
			stopped,
		} );

	// The sentence for a post's outcome, the core's: what was added, with the
	// tags that could not go on; the window's message for a failed check, or
	// that no tag went on; otherwise what the site did.
	function outcomeText( outcome ) {
		const notPutOn =
			( outcome.notOnSite
				? ` ${ module.notPutOnText(
						outcome.notOnSite,
						policy.existingOnly
				  ) }`
				: '' ) +
			( outcome.otherSpelling
				? ` ${ module.otherSpellingText( outcome.otherSpelling ) }`
				: '' );
		if ( outcome.end === 'done' ) {
			return (
				module.addedText(
					outcome.added,
					outcome.shortened,
					outcome.leftOut
				) + notPutOn
			);
		}
		if ( outcome.check ) {
			return outcome.check.message;
		}
		if ( outcome.end === 'check-failed' ) {
			return module.texts()[ 'no-tag-put-on' ] + notPutOn;
		}
		return outcome.message;
	}

	// The panel; `editor`: { post(), focusTitle(), send(request) } where send
	// answers the tagger's reads and update from the editor and hands the
	// rest to the site (toSite); or, for many posts at once, { runEach(rows) },
	// which tags each post and gives the outcome. `rows`: those ticked at
	// first (the site's category map's, for the post's categories). `prefix`
	// and `runId` name its elements (the bulk action's dialog has its own).
	function LumoraPanel( {
		editor,
		rows: startRows = settings.rows ?? [],
		prefix = 'lumora',
		runId = 'lumora-add',
	} ) {
		const [ core, setCore ] = useState( null );
		const [ selected, setSelected ] = useState( [] );
		const [ current, setCurrent ] = useState( 0 );
		const [ all, setAll ] = useState( false );
		const [ alert, setAlert ] = useState( '' );
		const [ status, setStatus ] = useState( '' );
		const [ busy, setBusy ] = useState( false );
		const list = useRef( null );
		// The rows ticked at first stay those the panel was made with.
		const firstRows = useRef( startRows );
		useEffect( () => {
			ready.then(
				( loaded ) => {
					setCore( loaded );
					setSelected(
						firstRows.current.filter(
							( row ) => row < loaded.rows.length
						)
					);
					if ( loaded.problem ) {
						setAlert( loaded.problem );
					}
				},
				( error ) => setAlert( String( error ) )
			);
		}, [] );
		if ( ! core ) {
			return h(
				'div',
				{ id: `${ prefix }-panel` },
				h( 'div', { role: 'alert' }, alert )
			);
		}

		const toggle = ( row ) =>
			setSelected( ( rows ) =>
				rows.includes( row )
					? rows.filter( ( r ) => r !== row )
					: [ ...rows, row ]
			);
		const onKeyDown = ( event ) => {
			const keys = {
				ArrowDown: 1,
				ArrowUp: -1,
				Home: -1e3,
				End: 1e3,
				PageDown: 8,
				PageUp: -8,
			};
			if ( event.key === ' ' ) {
				toggle( current );
			} else if ( event.key in keys ) {
				setCurrent(
					Math.max(
						0,
						Math.min(
							core.rows.length - 1,
							current + keys[ event.key ]
						)
					)
				);
			} else {
				return;
			}
			event.preventDefault();
		};
		const failed = ( check ) => {
			setAlert( check.message );
			if ( check.focus === 'list' ) {
				list.current.focus();
			}
			if ( check.focus === 'title' ) {
				editor.focusTitle();
			}
		};
		const add = async () => {
			setAlert( '' );
			setStatus( '' );
			const rows = [ ...selected ].sort( ( a, b ) => a - b );
			// Many posts: the core's checks of the choice first (any title will
			// do), then each post by its own.
			const check =
				editor.runEach &&
				module.run( { title: '-', rows, destination: 'wordpress' } );
			if ( check?.failed ) {
				failed( check.failed );
				return;
			}
			setBusy( true );
			try {
				if ( editor.runEach ) {
					setStatus( await editor.runEach( rows ) );
					return;
				}
				const outcome = await tagPost(
					editor.post(),
					rows,
					editor.send
				);
				if ( outcome.check ) {
					failed( outcome.check );
				} else if ( outcome.end === 'done' ) {
					setStatus( outcomeText( outcome ) );
				} else {
					setAlert( outcomeText( outcome ) );
				}
			} catch ( error ) {
				setAlert( error.message );
			} finally {
				setBusy( false );
			}
		};

		return h(
			'div',
			{ id: `${ prefix }-panel`, className: 'lumora-panel' },
			h(
				'label',
				null,
				h( 'input', {
					type: 'checkbox',
					id: `${ prefix }-all`,
					checked: all,
					// All selects or deselects every row; it does not follow the rows.
					onChange: ( event ) => {
						setAll( event.target.checked );
						setSelected(
							event.target.checked
								? core.rows.map( ( _, row ) => row )
								: []
						);
					},
				} ),
				' ',
				core.texts[ 'all-box' ]
			),
			h(
				'div',
				{
					id: `${ prefix }-categories`,
					role: 'listbox',
					'aria-multiselectable': 'true',
					className: 'lumora-categories',
					'aria-label': core.texts[ 'subject-frame' ],
					tabIndex: 0,
					ref: list,
					onKeyDown,
					'aria-activedescendant': `${ prefix }-category-${ current }`,
				},
				core.rows.map( ( name, row ) =>
					h(
						'div',
						{
							key: row,
							id: `${ prefix }-category-${ row }`,
							role: 'option',
							'aria-selected': selected.includes( row )
								? 'true'
								: 'false',
							className: row === current ? 'lumora-current' : '',
							onClick: () => {
								toggle( row );
								setCurrent( row );
							},
						},
						name
					)
				)
			),
			h(
				'button',
				{
					type: 'button',
					id: runId,
					className: 'components-button is-primary',
					onClick: add,
					disabled: busy,
					'aria-disabled': busy,
				},
				core.texts[ 'add-button' ]
			),
			h( 'div', { role: 'alert', className: 'lumora-alert' }, alert ),
			h( 'div', { role: 'status', className: 'lumora-status' }, status )
		);
	}

	settings.panel = {
		LumoraPanel,
		module,
		toSite,
		postAnswer,
		tagPost,
		outcomeText,
		title: __( 'Lumora tags', 'lumora-tags' ),
		ready,
	};
} )( window.wp, window.lumoraTags );
