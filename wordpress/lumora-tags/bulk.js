// The Posts list's bulk action "Lumora tags": a dialog with the panel's
// list, then each chosen post tagged by its own title, one at a time, in
// the browser, by the core's tagger: read, its tags found or made, read
// again and updated by one request, so that closing the page leaves each
// post done or untouched.
( function ( wp, settings, $ ) {
	'use strict';
	const { createElement: h } = wp.element;
	const { __, sprintf } = wp.i18n;
	const { panel } = settings;
	const { LumoraPanel, tagPost, outcomeText } = panel;

	// The dialog, made once: the panel's list and Run, the progress bar.
	const dialog = document.createElement( 'dialog' );
	dialog.id = 'lumora-bulk';
	dialog.setAttribute( 'aria-label', panel.title );
	const title = document.createElement( 'h2' );
	title.textContent = panel.title;
	const root = document.createElement( 'div' );
	const progress = document.createElement( 'div' );
	progress.id = 'lumora-bulk-progress';
	progress.setAttribute( 'role', 'progressbar' );
	progress.setAttribute( 'aria-valuemin', '0' );
	progress.setAttribute( 'aria-label', panel.title );
	progress.append( document.createElement( 'span' ) );
	const close = document.createElement( 'button' );
	close.type = 'button';
	close.className = 'button';
	close.textContent = __( 'Close', 'lumora-tags' );
	close.addEventListener( 'click', () => dialog.close() );
	dialog.append( title, root, progress, close );
	document.body.append( dialog );

	let posts = []; // [{ id, title }] chosen in the list
	const showProgress = ( done ) => {
		progress.setAttribute( 'aria-valuenow', String( done ) );
		progress.firstChild.style.width = `${
			posts.length ? ( 100 * done ) / posts.length : 0
		}%`;
	};

	// Numbers in the admin's own digits.
	const digits = new Intl.NumberFormat(
		document.documentElement.lang || undefined,
		{ useGrouping: false }
	);
	const number = ( n ) => digits.format( n );
	// A post that was not tagged, and why: isolated, so that a title or a
	// reason in the other direction keeps to its own place in the sentence.
	const notTagged = ( post, why ) =>
		`\u2068${ sprintf(
			/* translators: 1: the post's number, 2: its title, 3: why it was not tagged */
			__( 'post %1$s «%2$s»: %3$s', 'lumora-tags' ),
			number( post.id ),
			`\u2068${ post.title }\u2069`,
			`\u2068${ why }\u2069`
		) }\u2069`;

	// Each post tagged by the core's tagger, all through the site; closing
	// the dialog stops after the post at hand.
	const editor = {
		async runEach( rows ) {
			const failed = [];
			let done = 0;
			for ( const [ k, post ] of posts.entries() ) {
				if ( ! dialog.open ) {
					break;
				}
				try {
					const outcome = await tagPost(
						post.id,
						rows,
						undefined,
						() => ! dialog.open
					);
					if ( outcome.end === 'done' ) {
						++done;
					} else {
						failed.push(
							notTagged( post, outcomeText( outcome ) )
						);
					}
				} catch ( error ) {
					failed.push( notTagged( post, error.message ) );
				}
				showProgress( k + 1 );
			}
			let outcome = sprintf(
				/* translators: 1: the posts tagged, 2: the posts chosen */
				__( '%1$s of %2$s posts tagged.', 'lumora-tags' ),
				number( done ),
				number( posts.length )
			);
			if ( failed.length ) {
				outcome += ` ${ __(
					'Not tagged:',
					'lumora-tags'
				) } ${ failed.join( '; ' ) }`;
			}
			return outcome;
		},
	};
	// The panel, made again each time the dialog opens: it starts with the
	// rows of the chosen posts' categories ticked, by the site's map (each
	// post's in the list's hidden data).
	const panelRoot = wp.element.createRoot
		? wp.element.createRoot( root )
		: { render: ( element ) => wp.element.render( element, root ) };
	let opened = 0;
	const showPanel = () => {
		const rows = new Set(
			posts.flatMap( ( post ) =>
				$( `#inline_${ post.id } .lumora_rows` )
					.text()
					.split( ',' )
					.filter( Boolean )
					.map( Number )
			)
		);
		panelRoot.render(
			h( LumoraPanel, {
				editor,
				rows: [ ...rows ].sort( ( a, b ) => a - b ),
				prefix: 'lumora-bulk',
				runId: 'lumora-bulk-run',
				key: ++opened,
			} )
		);
	};

	// The bulk action menus (above and below the list) hand the chosen posts
	// to the dialog instead of sending the form.
	$( '#posts-filter' ).on( 'submit', function ( event ) {
		const chosen = [
			'#bulk-action-selector-top',
			'#bulk-action-selector-bottom',
		]
			.map( ( menu ) => $( menu ).val() )
			.includes( 'lumora-tags' );
		if ( ! chosen ) {
			return;
		}
		event.preventDefault();
		posts = $( "input[name='post[]']:checked", this )
			.get()
			.map( ( box ) => ( {
				id: Number( box.value ),
				// The title as the row shows it, without the start of the content
				// that WordPress 7.1 and later show beside a post without one.
				title: $( `#post-${ box.value } .row-title` )
					.clone()
					.find( '.trimmed-post-excerpt' )
					.remove()
					.end()
					.text()
					.trim(),
			} ) );
		progress.setAttribute( 'aria-valuemax', String( posts.length ) );
		showProgress( 0 );
		showPanel();
		dialog.showModal();
	} );
} )( window.wp, window.lumoraTags, window.jQuery );
